#!/usr/bin/env bash
# Chat channel throughput: events per second received from the dev server by our client and by
# the official socket.io-client for Node, in the same run against the same server.
#   bench/socketio_throughput.sh [count] [runs] [via]   (defaults: 100000 events, 3 runs each, frames)
# via "frames": the server writes frames it encoded beforehand, so the clients are what is timed;
# via "socket.io": it emits each event through socket.io, and mostly its own speed shows.
# Needs a Release build in ${VELMORA_BUILD_DIR:-build} and devserver/node_modules (npm ci).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
ROOT=$PWD
BUILD_DIR=${VELMORA_BUILD_DIR:-$ROOT/build}
COUNT=${1:-100000}
RUNS=${2:-3}
VIA=${3:-frames}
BENCH="$BUILD_DIR/bench/socketio_throughput_bench"

[ -x "$BENCH" ] || { echo "missing $BENCH: build first (ninja -C $BUILD_DIR socketio_throughput_bench)" >&2; exit 1; }
[ -d devserver/node_modules/socket.io-client ] || { echo "run 'npm ci' in devserver/ first" >&2; exit 1; }

LOG=$(mktemp)
(cd devserver && exec node server.js --port 0) >"$LOG" 2>&1 &
SERVER_PID=$!
trap 'kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; rm -f "$LOG"' EXIT

ORIGIN=""
for _ in $(seq 1 100); do
  ORIGIN=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$LOG" | head -n1 || true)
  [ -n "$ORIGIN" ] && break
  sleep 0.1
done
[ -n "$ORIGIN" ] || { echo "dev server did not start:" >&2; cat "$LOG" >&2; exit 1; }
echo "dev server at $ORIGIN; $COUNT events per run via $VIA, $RUNS runs each (median shown)"
# The frames are built once, before either client is timed.
curl -sf -X POST -H 'content-type: application/json' -d "{\"count\": $COUNT}" "$ORIGIN/__admin/socket/burst-prepare" >/dev/null

# CPU time of each whole client process (sign-in, warm-up and every run) goes beside the rates.
run_timed() { # label, command...
  local label=$1 err
  shift
  err=$(mktemp)
  /usr/bin/time -f "$label process CPU: %U s user + %S s system" "$@" 2>"$err"
  grep 'process CPU' "$err" || true
  rm -f "$err"
}
OURS_OUT=$(run_timed velmora "$BENCH" --origin "$ORIGIN" --count "$COUNT" --runs "$RUNS" --via "$VIA")
echo "$OURS_OUT" | grep -v '^RESULT'
NODE_OUT=$(run_timed node node bench/socketio_client_throughput.js --origin "$ORIGIN" --count "$COUNT" --runs "$RUNS" --via "$VIA")
echo "$NODE_OUT" | grep -v '^RESULT'

OURS=$(echo "$OURS_OUT" | awk '/^RESULT/ {print $2}')
NODE=$(echo "$NODE_OUT" | awk '/^RESULT/ {print $2}')
echo "velmora client:            $OURS events/s"
echo "node socket.io-client:     $NODE events/s"
awk -v a="$OURS" -v b="$NODE" 'BEGIN { printf "ratio (velmora / node):    %.2f\n", a / b }'
