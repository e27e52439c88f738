#!/bin/sh
# Measures process start to the first painted main window with a real model under Xvfb: the
# wall-clock time from just before karst is started to the moment it reports its first paint.
# With --missing-tables the lighting table is deleted before every run; the start-up then shows
# its "Could not find" message, which xdotool (when installed) dismisses as soon as it appears,
# so that run includes the table computation, its file write and one message box.
# Usage: tests/smoke/measure_startup.sh [--missing-tables] [BIN_DIR] [MODEL] [RUNS]
set -eu
missing=0
if [ "${1:-}" = --missing-tables ]; then
    missing=1
    shift
    command -v xdotool >/dev/null 2>&1 || { echo "measure: xdotool needed for --missing-tables" >&2; exit 77; }
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=${1:-$root/build/bin}
model=${2:-/usr/share/assimp/models/MD2/sydney.md2}
runs=${3:-7}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cp "$bin/karst" "$bin/QUAKE2.PAL" "$work/"
"$bin/karst-tool" tables "$work/QUAKE2.PAL" "$work" >/dev/null
export XDG_CONFIG_HOME="$work/config"

cat > "$work/run.sh" <<'INNER'
#!/bin/sh
cd "$1"
n=0
while [ $n -lt "$3" ]; do
    [ "$4" = 1 ] && rm -f QUAKE2.LIG
    start=$(date +%s%3N)
    ./karst "$2" --report-panes --quit-after-ms 0 > report.txt 2>/dev/null &
    pid=$!
    if [ "$4" = 1 ]; then
        # Press Enter on the message box the moment it is mapped.
        while kill -0 $pid 2>/dev/null && ! grep -q '^painted' report.txt; do
            win=$(xdotool search --onlyvisible --name '^Error$' 2>/dev/null | head -n 1 || true)
            if [ -n "$win" ]; then timeout 1 xdotool windowfocus --sync "$win" key Return 2>/dev/null || true; fi
            sleep 0.02
        done
    fi
    wait $pid
    painted=$(sed -n 's/^painted //p' report.txt)
    echo $((painted - start))
    n=$((n + 1))
done
INNER
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/run.sh" "$work" "$model" "$runs" "$missing" | sort -n > "$work/times.txt"
echo "runs (ms, sorted): $(tr '\n' ' ' < "$work/times.txt")"
echo "median: $(sed -n "$(( (runs + 1) / 2 ))p" "$work/times.txt") ms"
