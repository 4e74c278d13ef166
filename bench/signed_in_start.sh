#!/usr/bin/env bash
# Signed-in start against the local dev server: from process start with a stored session to the
# home painted with its data (the restore's round trips included). Medians of several runs.
#   bench/signed_in_start.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${VELMORA_BUILD_DIR:-build}
RUNS=${1:-11}
probe="$BUILD_DIR/bench/signed_in_start_probe"
[ -x "$probe" ] || { echo "build the signed_in_start_probe target first" >&2; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

work=$(mktemp -d)
log="$work/server.log"
node devserver/server.js --port 0 >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 100); do grep -q listening "$log" && break; sleep 0.1; done
origin=$(sed -n 's/.*listening on \(http[^ ]*\).*/\1/p' "$log")
prefs="$work/preferences.json"

# One sign-in; the token and cookie stay in this shell's memory and reach the probe on stdin.
session=$("$probe" --origin "$origin" --prefs "$prefs" --login student student123)

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
run() {
  local times=() start end
  "$probe" --origin "$origin" --prefs "$prefs" "$@" <<<"$session" >/dev/null 2>&1 # warm-up
  for _ in $(seq 1 "$RUNS"); do
    start=$(date +%s%N)
    "$probe" --origin "$origin" --prefs "$prefs" "$@" <<<"$session" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=("$(( (end - start) / 1000000 ))")
  done
  median "${times[@]}"
}
echo "runs: $RUNS, medians"
echo "signed-in start to the home with its data: $(run) ms"
echo "the same with the splash's two pauses (1.5 s): $(run --splash-pauses) ms"
