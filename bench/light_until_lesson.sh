#!/usr/bin/env bash
# Every figure of "light until a lesson" in one run, as ratios where there is a reference: start-up
# against a bare Qt window, the native tour (the program's whole process tree and its main process),
# and the lesson bench (first lesson from a prepared page, after a user's intent and with nothing
# prepared, each against the later median, with the memory at each step). Prints one table at the end.
#   bench/light_until_lesson.sh [--quick]
# --quick: the smallest run of each bench (a smoke run: the figures are not worth comparing).
# A figure that a bench does not print shows as "n/a"; with KEEP=1 the benches' own output stays in
# the folder named on the last line. Run on an otherwise idle machine: every ratio is taken
# within one run, but a loaded machine still widens them.
set -uo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
BUILD_DIR=${VELMORA_BUILD_DIR:-build}
quick=0
[ "${1:-}" = "--quick" ] && quick=1
for b in lesson_bench native_tour_bench startup_probe bare_window_probe signed_in_start_probe; do
  [ -x "$BUILD_DIR/bench/$b" ] || { echo "build $b first (ninja -C $BUILD_DIR $b)" >&2; exit 1; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
work=$(mktemp -d)
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT

if [ "$quick" = 1 ]; then
  startup_runs=1 lesson_runs=3 rounds=1 settle_ms=200 dashboard_ms=1000
else
  startup_runs=11 lesson_runs=10 rounds=5 settle_ms=1500 dashboard_ms=30000
fi

# The benches run in a home of their own.
home="$work/home"
mkdir -p "$home"
inhome() { HOME="$home" XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" "$@"; }
run() { # name, command...: output into $work/name.txt, shown as it comes
  local name=$1
  shift
  echo "== $name: $*" >&2
  "$@" 2>&1 | tee "$work/$name.txt" >&2
}
# The first number after a pattern in a bench's output, or n/a. The pattern may match anywhere in
# a line; one that starts with its group must anchor itself (pickline), or the greedy text before it
# would leave the group only the last digit of a number.
pick() { # file, extended regex with one group
  local v
  v=$(sed -nE "s#.*$2.*#\1#p" "$work/$1.txt" 2>/dev/null | head -n1)
  echo "${v:-n/a}"
}
pickline() { # file, extended regex with one group, matched from the start of a line
  local v
  v=$(sed -nE "s#^$2.*#\1#p" "$work/$1.txt" 2>/dev/null | head -n1)
  echo "${v:-n/a}"
}
num='([0-9]+(\.[0-9]+)?)'

# Start-up against a bare window (time and peak memory to the first painted frame).
run startup bench/startup_vs_bare.sh "$startup_runs"
startup_time=$(pick startup "ratio: time $num")
startup_mem=$(pick startup "ratio: time [0-9.]+x, memory $num")

# The native tour with the warm-up as shipped.
run tour inhome env NATIVE_TOUR_DASHBOARD_MS="$dashboard_ms" "$BUILD_DIR/bench/native_tour_bench" --settle-ms "$settle_ms"
tour_dash_pss=$(pick tour "dashboard after [0-9.]+ s +[0-9.]+ MiB resident, +$num MiB PSS")
tour_dash_procs=$(pick tour "dashboard after [0-9.]+ s +[0-9.]+ MiB resident, +[0-9.]+ MiB PSS in ([0-9]+) process")
tour_after_rss=$(pick tour "after the tour: $num MiB resident")
tour_after_pss=$(pick tour "after the tour: .*; $num MiB PSS in")

# The three first-lesson paths, each the first lesson of a fresh process, in rounds (the bench's
# --paths); a bench without it is run once per path.
row() { # path -> "first later ratio pss_first"
  local v
  v=$(sed -nE "s/^  $1 +([0-9.]+)ms +([0-9.]+)ms +([0-9.]+)x +[^ ]+ +[0-9.]+ \/ ([0-9.]+) \/.*/\1 \2 \3 \4/p" "$work/paths.txt" 2>/dev/null | head -n1)
  echo "${v:-n/a n/a n/a n/a}"
}
if grep -qa -- "--paths" "$BUILD_DIR/bench/lesson_bench"; then
  run paths inhome env LESSON_BENCH_REPEAT="$rounds" "$BUILD_DIR/bench/lesson_bench" --paths "$lesson_runs"
fi
read -r cold_ms later_ms cold cold_pss < <(row cold)
read -r _ _ intent _ < <(row intent)
read -r _ _ prepared _ < <(row prepared)
if [ "$cold" = n/a ]; then
  run cold inhome env LESSON_BENCH_QUICK=1 "$BUILD_DIR/bench/lesson_bench" "$lesson_runs"
  cold=$(pick cold "first / later median: .* = ${num}x")
  cold_ms=$(pick cold "first / later median: $num /")
  later_ms=$(pick cold "first / later median: [0-9.]+ / $num ms")
fi
if [ "$prepared" = n/a ]; then
  run prepared inhome env LESSON_BENCH_QUICK=1 "$BUILD_DIR/bench/lesson_bench" --prepared "$lesson_runs"
  prepared=$(pick prepared "first / later median: .* = ${num}x")
fi
if [ "$intent" = n/a ] && grep -qa -- "--intent" "$BUILD_DIR/bench/lesson_bench"; then
  run intent inhome env LESSON_BENCH_QUICK=1 "$BUILD_DIR/bench/lesson_bench" --intent "$lesson_runs"
  intent=$(pick intent "first / later median: .* = ${num}x")
fi

# A lesson open and the time after it (the full lesson bench: twenty lessons, then a minute on a
# native screen); left out of a quick run.
lesson_pss=n/a closed_pss=n/a closed_after=n/a
if [ "$quick" = 0 ]; then
  run lesson inhome "$BUILD_DIR/bench/lesson_bench" "$lesson_runs"
  lesson_pss=$(pick lesson "lesson [0-9]+ open \(budget 250 MiB\) +$num MiB PSS")
  # The bench's memory table: "  60 s after the last lesson closed   57.3 MiB PSS in 3 processes".
  closed_after=$(pickline lesson " +([0-9]+) s after the last lesson closed +[0-9.]+ MiB PSS")
  closed_pss=$(pickline lesson " +[0-9]+ s after the last lesson closed +$num MiB PSS")
fi

x() { [ "$1" = n/a ] && echo n/a || echo "${1}x"; }
mib() { [ "$1" = n/a ] && echo n/a || echo "$1 MiB"; }
cat <<EOF

Light until a lesson, $(date -u +%Y-%m-%dT%H:%MZ), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)$([ "$quick" = 1 ] && echo ", QUICK (smoke) run")

| Figure | Now | Goal |
|---|---|---|
| Client and every process it started, PSS, on the dashboard | $(mib "$tour_dash_pss")$([ "$tour_dash_procs" = n/a ] || echo ", $tour_dash_procs processes") | at most 80 MiB |
| Main process resident after the native tour | $(mib "$tour_after_rss") (all processes $(mib "$tour_after_pss") PSS) | at most 60 MiB (80 MiB PSS) |
| A lesson open (PSS, all processes); $closed_after s after closing it | $(mib "$lesson_pss"); $(mib "$closed_pss") | at most 250 MiB; dashboard + 30 MiB |
| Start-up to the first painted window against a bare Qt window | $(x "$startup_time") time, $(x "$startup_mem") memory | at most 1.35x |
| First lesson / later median, prepared (median of $rounds) | $(x "$prepared") | at most 1.3x |
| First lesson / later median, after intent (rest 300 ms, click) | $(x "$intent") | at most 1.5x |
| First lesson / later median, nothing prepared | $(x "$cold") ($cold_ms / $later_ms ms; $(mib "$cold_pss") PSS open) | at most 3x |
EOF
[ "${KEEP:-0}" = 1 ] && echo "bench output kept in $work"
exit 0
