#!/bin/sh
# Measures process start to the first painted main window with a real model under Xvfb: the
# wall-clock time from just before karst is started to the moment it reports its first paint.
# Usage: tests/smoke/measure_startup.sh [BIN_DIR] [MODEL] [RUNS]
set -eu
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
    start=$(date +%s%3N)
    ./karst "$2" --report-panes --quit-after-ms 0 > report.txt 2>/dev/null
    painted=$(sed -n 's/^painted //p' report.txt)
    echo $((painted - start))
    n=$((n + 1))
done
INNER
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/run.sh" "$work" "$model" "$runs" | sort -n > "$work/times.txt"
echo "runs (ms, sorted): $(tr '\n' ' ' < "$work/times.txt")"
echo "median: $(sed -n "$(( (runs + 1) / 2 ))p" "$work/times.txt") ms"
