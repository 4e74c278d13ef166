#!/usr/bin/env bash
# One short run of a benchmark for CI: passes when it ends on its own (a missed budget, exit code 1,
# is not a failure here: CI machines are shared and slow) and its output has the figure it exists to
# print. A crash, a hang (ctest's time-out) or a run that misses one of the lines fails.
#   bench/smoke_run.sh REGEX [REGEX...] -- COMMAND [ARGS...]
set -uo pipefail
patterns=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  patterns+=("$1")
  shift
done
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" >"$out" 2>&1
status=$?
cat "$out"
if [ "$status" -gt 1 ]; then
  echo "smoke: '$*' ended with status $status" >&2
  exit 1
fi
for pattern in "${patterns[@]}"; do
  if ! grep -Eq -- "$pattern" "$out"; then
    echo "smoke: '$*' did not print a line matching '$pattern'" >&2
    exit 1
  fi
done
echo "smoke: ok"
