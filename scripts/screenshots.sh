#!/usr/bin/env bash
# Renders the screens into docs/screenshots: starts the dev server on a free port, runs the
# screenshot driver against it under Xvfb (offscreen when Xvfb is missing), stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${VELMORA_BUILD_DIR:-build}
OUT=${1:-docs/screenshots}
shift || true # further arguments go to the driver (--review)
shots="$BUILD_DIR/tools/screenshots/velmora_screenshots"
[ -x "$shots" ] || { echo "build first: $shots is missing" >&2; exit 1; }

log=$(mktemp)
node devserver/server.js --port 0 >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 1 100); do grep -q "listening on" "$log" && break; sleep 0.1; done
origin=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$log" | head -n1)
[ -n "$origin" ] || { cat "$log" >&2; exit 1; }

if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1920x1080x24" "$shots" --origin "$origin" --out "$OUT" "$@"
else
  QT_QPA_PLATFORM=offscreen "$shots" --origin "$origin" --out "$OUT" "$@"
fi
