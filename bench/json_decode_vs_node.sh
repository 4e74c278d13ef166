#!/usr/bin/env bash
# Decodes the same ~1 MB conversation payload with the client's JSON layer and with node's
# JSON.parse, in one run, and prints both throughputs and their ratio.
#   bench/json_decode_vs_node.sh [seconds per repetition] [repetitions]   (defaults: 2 and 5)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${VELMORA_BUILD_DIR:-build}
SECONDS_EACH=${1:-2}
REPETITIONS=${2:-5}
bench="$BUILD_DIR/bench/json_decode_bench"
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
payload=$(mktemp --suffix=.json)
trap 'rm -f "$payload"' EXIT
"$bench" --write-payload "$payload"

ours=$("$bench" --benchmark_min_time="$SECONDS_EACH" --benchmark_repetitions="$REPETITIONS" --benchmark_report_aggregates_only=true \
  --benchmark_format=json | node -e '
    let s = ""; process.stdin.on("data", d => s += d).on("end", () => {
      const all = JSON.parse(s).benchmarks, r = all.find(b => b.aggregate_name === "median") || all[0];
      console.log((r.bytes_per_second / 1e6).toFixed(1));
    });')

node_mbs=$(node -e '
  const fs = require("fs");
  const text = fs.readFileSync(process.argv[1]);
  const decode = () => JSON.parse(text.toString("utf8")); // bytes to text to value, as a client must
  for (let i = 0; i < 50; i++) decode();
  const runs = [];
  const seconds = Number(process.argv[2]), repetitions = Number(process.argv[3]);
  for (let r = 0; r < repetitions; r++) {
    let n = 0; const t0 = process.hrtime.bigint();
    while (process.hrtime.bigint() - t0 < BigInt(Math.round(seconds * 1e9))) { decode(); n++; }
    const secs = Number(process.hrtime.bigint() - t0) / 1e9;
    runs.push(n * text.length / secs / 1e6);
  }
  runs.sort((a, b) => a - b);
  console.log(runs[Math.floor(runs.length / 2)].toFixed(1));' "$payload" "$SECONDS_EACH" "$REPETITIONS")

size=$(stat -c %s "$payload")
echo "payload: $size bytes"
echo "velmora JSON layer: $ours MB/s"
echo "node JSON.parse:    $node_mbs MB/s"
node -e "console.log('ratio (velmora / node): ' + ($ours / $node_mbs).toFixed(2) + 'x')"
