#!/usr/bin/env bash
# Start to the first painted splash frame, and peak memory then, for the program and for a bare
# Qt Widgets window that paints once; both run on one Xvfb display in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${VELMORA_BUILD_DIR:-build}
RUNS=${1:-15}
probe="$BUILD_DIR/bench/startup_probe"
bare="$BUILD_DIR/bench/bare_window_probe"
[ -x "$probe" ] && [ -x "$bare" ] || { echo "build first" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
# A desktop session always has a runtime folder of the user's own (0700). Where this runs without
# one (a container, a CI job), both programs would pay for what a desktop never does: Qt warns and
# makes /tmp/runtime-<user>, and the program's single-instance check falls back to a folder of its
# own in the cache. STARTUP_WITHOUT_RUNTIME_DIR=1 keeps the environment as it is, to weigh that.
if [ -z "${XDG_RUNTIME_DIR:-}" ] && [ "${STARTUP_WITHOUT_RUNTIME_DIR:-0}" != 1 ]; then
  mkdir -m 700 "$home/runtime"
  export XDG_RUNTIME_DIR="$home/runtime"
fi

# Peak memory (KiB) of one run.
peak() { /usr/bin/time -f "%M" "$@" 2>&1 >/dev/null | tail -n1; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# Time: both commands get the same warm-up and number of runs.
json=$(mktemp)
hyperfine -N -w 3 -r "$RUNS" --export-json "$json" "$bare" "$probe" >/dev/null
read -r bt at < <(node -e 'const r = JSON.parse(require("fs").readFileSync(process.argv[1])).results; console.log(r[0].median * 1000, r[1].median * 1000)' "$json")
rm -f "$json"

app_m=(); bare_m=()
for _ in $(seq 1 "$RUNS"); do
  bare_m+=("$(peak "$bare")")
  app_m+=("$(peak "$probe")")
done
am=$(median "${app_m[@]}"); bm=$(median "${bare_m[@]}")
echo "runs: $RUNS each, medians"
printf 'velmora to first splash frame: %.1f ms, peak %s KiB\n' "$at" "$am"
printf 'bare Qt Widgets window:        %.1f ms, peak %s KiB\n' "$bt" "$bm"
awk -v a="$at" -v b="$bt" -v c="$am" -v d="$bm" 'BEGIN { printf "ratio: time %.2fx, memory %.2fx\n", a / b, c / d }'
