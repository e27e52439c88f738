# Shared by scripts/run and scripts/test: installs the Debian packages Karst needs, only when missing.
KARST_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libpng-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libassimp-dev assimp-testmodels lib3ds-dev nlohmann-json3-dev
  xvfb xauth imagemagick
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
