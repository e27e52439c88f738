#!/bin/sh
# Installs the package with apt-get as a user would, uses it from another directory, and removes it
# again: nothing of it may stay behind. Changes the machine: run only where that is wanted (CI).
#   install_package.sh PACKAGE.deb
set -eu
DEB="$(readlink -f "$1")"
MODEL=/usr/share/assimp/models/MD2/sydney.md2
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root"
export DEBIAN_FRONTEND=noninteractive
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
apt-get install -y -qq "$DEB" </dev/null >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "apt-get install"; }
dpkg -L karst > "$WORK/files"

cd "$WORK"
HOME="$WORK/home"; export HOME; mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_DIRS XDG_DATA_HOME
karst-tool info "$MODEL" | grep -q "Number of Vertices: 342" || fail "karst-tool info"
karst-tool thumbnail "$MODEL" thumb.png 256 || fail "karst-tool thumbnail"
karst --help | grep -q "Usage: karst" || fail "karst --help"
# Minimal images may exclude manual pages from installation (dpkg path-exclude).
if command -v man >/dev/null 2>&1 && [ -f /usr/share/man/man1/karst-tool.1.gz ]; then
  man -w karst-tool >/dev/null || fail "man karst-tool"
fi
cp "$MODEL" renamed.bin
if command -v xdg-mime >/dev/null 2>&1; then
  got="$(xdg-mime query filetype renamed.bin)"
  [ "$got" = model/x-quake2-md2 ] || fail "xdg-mime gives '$got' for a renamed MD2"
fi

apt-get remove -y -qq karst </dev/null >"$WORK/remove.log" 2>&1 || { cat "$WORK/remove.log"; fail "apt-get remove"; }
left=""
while read -r f; do
  if [ -f "$f" ] || [ -L "$f" ]; then left="$left $f"; fi
done < "$WORK/files"
[ -z "$left" ] || fail "left behind after removal:$left"
[ ! -e /usr/share/karst ] || fail "/usr/share/karst is left behind"
echo "install and removal: ok"
