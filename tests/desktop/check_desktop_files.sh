#!/bin/sh
# The files a Linux desktop reads: the desktop entry, the AppStream description, the file types
# (a renamed MD2 is still recognised by its content), the thumbnailer entry (run as a file manager
# runs it), the manual pages (every command and editor step documented) and the bash completion.
#   check_desktop_files.sh SOURCE_DIR BIN_DIR DOCS_DIR
set -eu
SRC="$1"; BIN="$2"; DOCS="$3"
MODEL=/usr/share/assimp/models/MD2/sydney.md2
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null 2>&1 || { echo "SKIP: $1 is not installed" >&2; exit 77; }; }
need desktop-file-validate; need appstreamcli; need update-mime-database; need xdg-mime
[ -f "$MODEL" ] || { echo "SKIP: assimp-testmodels is not installed" >&2; exit 77; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

desktop-file-validate "$SRC/desktop/karst.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$SRC/desktop/io.github.karst_editor.karst.metainfo.xml" || fail "AppStream"

# Every MIME type the entries name is described by the package's file types.
for entry in "$SRC/desktop/karst.desktop" "$SRC/desktop/karst.thumbnailer"; do
  for t in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
    grep -q "type=\"$t\"" "$SRC/desktop/karst.xml" || fail "$t of $(basename "$entry") is not in karst.xml"
  done
done

# The MIME database of an installed tree recognises models by content, whatever their name.
mkdir -p "$WORK/share/mime/packages"
cp "$SRC/desktop/karst.xml" "$WORK/share/mime/packages/"
update-mime-database "$WORK/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
cp "$MODEL" "$WORK/renamed.bin"
printf 'IDPO\006\000\000\000' > "$WORK/quake.dat"
"$BIN/karst-tool" convert "$MODEL" "$WORK/doc.kst" >/dev/null 2>&1 || fail "convert to kst"
mv "$WORK/doc.kst" "$WORK/doc.dat"
for pair in renamed.bin:model/x-quake2-md2 quake.dat:model/x-quake-mdl doc.dat:application/x-karst-document; do
  file="${pair%%:*}"; want="${pair#*:}"
  got="$(XDG_DATA_DIRS="$WORK/share:/usr/share" XDG_DATA_HOME="$WORK/nohome" xdg-mime query filetype "$WORK/$file" 2>/dev/null)"
  [ "$got" = "$want" ] || fail "$file is '$got', not $want"
done

# The thumbnailer's command line, with a file manager's substitutions.
exec_line="$(sed -n 's/^Exec=//p' "$SRC/desktop/karst.thumbnailer")"
cmd="$(printf '%s' "$exec_line" | sed -e "s#^karst-tool#$BIN/karst-tool#" -e "s#%i#$MODEL#" -e "s#%o#$WORK/thumb#" -e 's#%s#128#')"
(cd / && sh -c "$cmd") || fail "thumbnailer command: $cmd"
head -c 8 "$WORK/thumb" | od -An -c | grep -q 'P   N   G' || fail "the thumbnail is not a PNG"

# Manual pages: every command of karst-tool --help and every editor step has its entry.
for c in $("$BIN/karst-tool" --help | awk '/^Commands:/ {on=1; next} on && /^  [a-z]/ {print $1; next} on && !/^  / {on=0}'); do
  grep -q "^\.SS $c\$" "$DOCS/karst-tool.1" || fail "karst-tool.1 has no section for '$c'"
  for s in $("$BIN/karst-tool" "$c" --help | awk '/^Steps:/ {on=1; next} on && /^  [a-z]/ {print $1; next} on && /^[^ ]/ {on=0}'); do
    grep -q "^  $s" "$DOCS/karst-tool.1" || fail "karst-tool.1 lacks the step '$s' of '$c'"
  done
done
grep -q '^\.SH EXIT STATUS' "$DOCS/karst-tool.1" || fail "karst-tool.1 has no exit status"
grep -q '^\.SH FILES' "$DOCS/karst.1" || fail "karst.1 has no files section"
if command -v groff >/dev/null 2>&1; then
  for page in karst.1 karst-tool.1; do
    warnings="$(groff -ww -z -man "$DOCS/$page" 2>&1)"
    [ -z "$warnings" ] || fail "$page: $warnings"
  done
fi

# Bash completion: commands, a command's options and the editor steps.
if command -v bash >/dev/null 2>&1; then
  complete_words() {
    bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _karst_tool; printf "%s\n" "${COMPREPLY[@]}"' \
      _ "$DOCS/karst-tool" "$@"
  }
  complete_words karst-tool thu | grep -qx thumbnail || fail "completion of 'thu'"
  complete_words karst-tool convert --na | grep -qx -- --names || fail "completion of convert's options"
  complete_words karst-tool edit in.md2 out.md2 select-v | grep -qx select-verts || fail "completion of edit steps"
  complete_words karst-tool skin in.md2 out.md2 skin-res | grep -qx skin-resize || fail "completion of skin steps"
fi
echo "desktop files: ok"
