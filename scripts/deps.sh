# Shared by scripts/run and scripts/test: installs the Debian packages Karst needs, only when missing.
KARST_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libpng-dev libstb-dev libjpeg-dev libtinygltf-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libassimp-dev assimp-testmodels lib3ds-dev
  xvfb xauth imagemagick xdotool
  desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl groff-base man-db
)

karst_install_missing() {
  local missing=()
  local p
  for p in "${KARST_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq < /dev/null
  $sudo apt-get install -y -qq "${missing[@]}" < /dev/null
}

karst_jobs() {
  nproc 2>/dev/null || echo 2
}

# The Khronos glTF validator (npm package gltf-validator), which the glTF export tests run when it is
# there. Node.js comes from Debian when the machine has none; a failed install only skips those tests.
karst_install_node_tools() {
  local dir="$ROOT/tools/gltf-validator"
  if [ -d "$dir/node_modules/gltf-validator" ]; then
    return 0
  fi
  if ! command -v npm >/dev/null 2>&1; then
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq nodejs npm < /dev/null || return 0
  fi
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error < /dev/null) ||
    echo "The glTF validator could not be installed; its tests will be skipped."
}
