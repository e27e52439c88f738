#!/bin/sh
# Measures process start to the first painted main window with a real model under Xvfb: the
# wall-clock time from just before karst is started to the moment it reports its first paint.
# With --missing-tables the lighting table is deleted before every run; the start-up then shows
# its "Could not find" message, so that run includes the table computation, its file write and one
# message box. Every message box karst shows while it starts (that one before the first paint, the
# one about a skin that cannot be loaded after it, ...) is dismissed with xdotool as soon as it
# appears, until karst has ended. Without xdotool a box cannot be answered: a run whose karst is
# still open 10 s after its first paint is stopped and the measurement fails.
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
    # Until karst ends: press Enter on each of its message boxes (every visible window of the process
    # but the main window, "Karst - ...") the moment it is mapped.
    # A karst still open after that many polls (at least 20 ms each) is stopped: 60 s, or 20 s when
    # there is no xdotool to answer a box.
    polls=0
    limit=1000
    [ "$5" = 1 ] && limit=3000
    while kill -0 $pid 2>/dev/null; do
        if [ "$5" = 1 ]; then
            for win in $(xdotool search --all --onlyvisible --pid $pid --name '.' 2>/dev/null || true); do
                case "$(xdotool getwindowname "$win" 2>/dev/null || true)" in
                "Karst - "*) ;;
                *) timeout 1 xdotool windowfocus --sync "$win" key Return 2>/dev/null || true ;;
                esac
            done
        fi
        polls=$((polls + 1))
        if [ $polls -ge $limit ]; then
            if [ "$5" = 1 ]; then
                echo "measure: karst did not end" >&2
            else
                echo "measure: karst did not end (a message box? xdotool answers it)" >&2
            fi
            kill $pid 2>/dev/null || true
            wait $pid 2>/dev/null || true
            exit 1
        fi
        sleep 0.02
    done
    wait $pid || true
    painted=$(sed -n 's/^painted //p' report.txt)
    [ -n "$painted" ] || { echo "measure: karst ended without painting its window" >&2; exit 1; }
    echo $((painted - start))
    n=$((n + 1))
done
INNER
chmod +x "$work/run.sh"
xdo=0
command -v xdotool >/dev/null 2>&1 && xdo=1
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/run.sh" "$work" "$model" "$runs" "$missing" "$xdo" > "$work/raw.txt"
sort -n "$work/raw.txt" > "$work/times.txt"
[ "$(wc -l < "$work/times.txt")" -eq "$runs" ] || { echo "measure: not every run painted its window" >&2; exit 1; }
echo "runs (ms, sorted): $(tr '\n' ' ' < "$work/times.txt")"
echo "median: $(sed -n "$(( (runs + 1) / 2 ))p" "$work/times.txt") ms"
