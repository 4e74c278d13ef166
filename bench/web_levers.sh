#!/usr/bin/env bash
# Weighs Chromium switches for the lesson page, each on its own against the switches as shipped, in
# alternated fresh processes of `lesson_bench` (cold: nothing prepared, then later lessons):
# the first lesson's time, a later lesson's median and the PSS of the program and every process it
# started with the first and with a later lesson open. Prints the medians per lever.
#   bench/web_levers.sh [rounds] [lever ...]
# A lever is a set of switches ("--in-process-gpu"); without levers, the list below. The module adds
# its own switches to QTWEBENGINE_CHROMIUM_FLAGS, so a lever needs no rebuild (a lever that disables
# features must name CompressParkableStrings too: the module adds its own only when none is named).
set -uo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
BUILD_DIR=${VELMORA_BUILD_DIR:-build}
bench="$BUILD_DIR/bench/lesson_bench"
[ -x "$bench" ] || { echo "build lesson_bench first" >&2; exit 1; }
rounds=${1:-3}
shift || true
levers=("$@")
if [ ${#levers[@]} = 0 ]; then
  levers=(
    "--renderer-process-limit=1"
    "--enable-low-end-device-mode"
    "--js-flags=--optimize-for-size"
    "--js-flags=--lite-mode"
    "--disable-features=CompressParkableStrings,BackForwardCache"
    "--no-zygote"
  )
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
one() { # label, switches -> appends the bench's result line to $work/<label>
  HOME="$work/home" XDG_CACHE_HOME="$work/home/cache" QTWEBENGINE_CHROMIUM_FLAGS="$2" LESSON_BENCH_QUICK=1 \
    "$bench" 5 2>/dev/null | grep '^result ' >>"$work/$1" || echo "  ($1 failed)" >&2
}
med() { sort -n | awk '{a[NR]=$1} END {print NR ? a[int((NR+1)/2)] : "n/a"}'; }
field() { sed -nE "s/.* $2=([0-9.]+).*/\1/p" "$work/$1" | med; }
for r in $(seq 1 "$rounds"); do
  for i in "${!levers[@]}"; do
    one base ""
    one "lever$i" "${levers[$i]}"
    echo "round $r: ${levers[$i]}" >&2
  done
done
printf '%-64s %8s %8s %9s %9s\n' "switches (medians of $rounds; base: medians of all its runs)" first later "PSS 1st" "PSS later"
show() { printf '%-64s %6sms %6sms %5s MiB %5s MiB\n' "$1" "$(field "$2" first)" "$(field "$2" later)" \
  "$(field "$2" pss_first)" "$(field "$2" pss_later)"; }
show "(as shipped)" base
for i in "${!levers[@]}"; do show "${levers[$i]}" "lever$i"; done
