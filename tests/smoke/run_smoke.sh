#!/bin/sh
# Real-window smoke test of the editor: starts karst under a virtual X server with a real model,
# grabs the screen once the panes have been painted, checks that each of the four panes shows more
# than its background colour, and that the program closes with exit status 0.
#
# Usage: tests/smoke/run_smoke.sh [BIN_DIR] [MODEL]
#   BIN_DIR  the directory holding karst and karst-tool (default: build/bin of this tree)
#   MODEL    the model to open (default: assimp's sydney.md2, else a KST written by karst-tool)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=${1:-$root/build/bin}
model=${2:-/usr/share/assimp/models/MD2/sydney.md2}

for tool in xvfb-run import convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "smoke: $tool not installed" >&2; exit 77; }
done
[ -x "$bin/karst" ] || { echo "smoke: $bin/karst not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# A private program directory so the run neither depends on nor changes the build tree's tables,
# and a private settings store.
cp "$bin/karst" "$work/karst"
cp "$bin/QUAKE2.PAL" "$work/QUAKE2.PAL"
[ -d "$bin/help" ] && cp -r "$bin/help" "$work/help"
# The tables are present, as after a first run: a missing table would show its message box.
"$bin/karst-tool" tables "$work/QUAKE2.PAL" "$work" >/dev/null
export XDG_CONFIG_HOME="$work/config"

if [ ! -f "$model" ]; then
    echo "smoke: $model not found" >&2
    exit 77
fi
# The model alone in a directory of its own: an image of its name beside it (sydney.bmp) would
# become its skin with a message box that nobody here answers.
mkdir "$work/model"
cp "$model" "$work/model/"
model="$work/model/$(basename "$model")"

cat > "$work/run.sh" <<'INNER'
#!/bin/sh
cd "$1"
./karst "$2" --report-panes --quit-after-ms 1500 > report.txt 2> stderr.txt &
pid=$!
# Wait for the first paint (at most 20 s), then let the window settle and grab the screen.
i=0
while ! grep -q '^pane 3' report.txt 2>/dev/null; do
    i=$((i + 1))
    if [ $i -gt 200 ] || ! kill -0 $pid 2>/dev/null; then break; fi
    sleep 0.1
done
sleep 0.5
import -window root screen.png
wait $pid
echo $? > status.txt
INNER
chmod +x "$work/run.sh"
timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" "$work/run.sh" "$work" "$model" || true

status=$(cat "$work/status.txt" 2>/dev/null || echo missing)
if [ "$status" != 0 ]; then
    echo "smoke: karst exit status $status" >&2
    cat "$work/stderr.txt" >&2 2>/dev/null || true
    exit 1
fi
grep -q '^pane 3' "$work/report.txt" || { echo "smoke: the panes were never painted" >&2; exit 1; }

fail=0
while read -r tag pane x y w h; do
    [ "$tag" = pane ] || continue
    # Leave out the one-pixel frame the views draw round themselves.
    colours=$(convert "$work/screen.png" -crop "$((w - 4))x$((h - 4))+$((x + 2))+$((y + 2))" +repage \
        -format %k info:)
    echo "pane $pane: ${w}x${h} at ($x, $y), $colours colours"
    if [ "$colours" -lt 2 ]; then
        echo "smoke: pane $pane shows only its background" >&2
        fail=1
    fi
done < "$work/report.txt"
[ $fail = 0 ] || exit 1
echo "smoke: ok"
