#!/bin/sh
# The Debian package built from this tree: its control fields and file list, and a copy unpacked
# with dpkg-deb -x into a directory of its own that runs from anywhere and finds its data.
#   check_package.sh BUILD_DIR
set -eu
BUILD="$1"
MODEL=/usr/share/assimp/models/MD2/sydney.md2
fail() { echo "FAIL: $*" >&2; exit 1; }
for t in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$t" >/dev/null 2>&1 || { echo "SKIP: $t is not installed" >&2; exit 77; }
done
[ -f "$MODEL" ] || { echo "SKIP: assimp-testmodels is not installed" >&2; exit 77; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1) ||
  { cat "$WORK/cpack.log" >&2; fail "cpack"; }
deb="$(ls "$WORK"/out/karst_*_amd64.deb "$WORK"/out/karst_*.deb 2>/dev/null | head -n 1)"
[ -n "$deb" ] || fail "no karst_VERSION_ARCH.deb"

info="$(dpkg-deb --info "$deb")"
for field in "Package: karst" "Version: " "Architecture: " "Depends: " "libqt6widgets6" "Maintainer: " "Description: "; do
  printf '%s\n' "$info" | grep -q "$field" || fail "control lacks '$field'"
done

dpkg-deb --contents "$deb" | awk '{print $NF}' > "$WORK/files"
for f in ./usr/bin/karst ./usr/bin/karst-tool ./usr/share/karst/QUAKE2.PAL ./usr/share/karst/QUAKE2.LIG \
         ./usr/share/karst/QUAKE2.PAI ./usr/share/karst/KARST.KEY ./usr/share/karst/help/index.html \
         ./usr/share/applications/karst.desktop ./usr/share/icons/hicolor/scalable/apps/karst.svg \
         ./usr/share/mime/packages/karst.xml ./usr/share/thumbnailers/karst.thumbnailer \
         ./usr/share/metainfo/io.github.karst_editor.karst.metainfo.xml \
         ./usr/share/man/man1/karst.1.gz ./usr/share/man/man1/karst-tool.1.gz \
         ./usr/share/bash-completion/completions/karst-tool; do
  grep -qx "$f" "$WORK/files" || fail "the package lacks $f"
done
# Nothing of the build tree (tests, benchmarks, fuzzers) is packaged.
if grep -E '/(test_|bench_|fuzz_)' "$WORK/files"; then fail "build-tree programs in the package"; fi

# An unpacked copy runs from another directory and finds its palette under its own prefix.
dpkg-deb -x "$deb" "$WORK/root"
mkdir -p "$WORK/elsewhere" "$WORK/config"
out="$(cd "$WORK/elsewhere" && XDG_CONFIG_HOME="$WORK/config" "$WORK/root/usr/bin/karst-tool" info "$MODEL")" ||
  fail "the unpacked karst-tool info"
printf '%s\n' "$out" | grep -q "Number of Vertices: 342" || fail "info printed: $out"
(cd "$WORK/elsewhere" && XDG_CONFIG_HOME="$WORK/config" \
   "$WORK/root/usr/bin/karst-tool" thumbnail "$MODEL" "$WORK/thumb.png" 64) || fail "the unpacked thumbnailer"
[ -s "$WORK/thumb.png" ] || fail "no thumbnail"
"$WORK/root/usr/bin/karst-tool" --version | grep -q '^karst-tool ' || fail "karst-tool --version"
# The installed copy finds the palette under share/karst, as the build tree's beside itself: a skin
# quantised to it comes out the same.
(cd "$WORK/elsewhere" && XDG_CONFIG_HOME="$WORK/config" "$WORK/root/usr/bin/karst-tool" convert "$MODEL" installed.kst \
   >/dev/null 2>&1) || fail "the unpacked convert"
(cd "$WORK/elsewhere" && XDG_CONFIG_HOME="$WORK/config" "$BUILD/bin/karst-tool" convert "$MODEL" built.kst \
   >/dev/null 2>&1) || fail "the build tree's convert"
cmp -s "$WORK/elsewhere/installed.kst" "$WORK/elsewhere/built.kst" || fail "the installed copy does not use the installed palette"
echo "package: ok ($(basename "$deb"))"
