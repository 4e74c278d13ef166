#!/usr/bin/env bash
# The two commands of the README:
#   ./velmora.sh demo   set up, build, start the dev server and the client against it
#   ./velmora.sh test   set up, build, make the .deb, run every test (the package's checks included),
#                       then replay the fuzz targets' corpora under the sanitizers
#   ./velmora.sh package  set up, build, make the Debian package in build/packages/
#   ./velmora.sh fuzz   set up, build the fuzz targets (clang, sanitizers) and replay their corpora
# Set-up is idempotent: it installs only what a fresh Debian 12 machine lacks.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
ROOT=$PWD
BUILD_DIR=${VELMORA_BUILD_DIR:-$ROOT/build}
FUZZ_BUILD_DIR=${VELMORA_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
# ccache keys on paths relative to the checkout, so a fresh clone in another folder reuses the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}

APT_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-websockets-dev qt6-webengine-dev libqt6webenginecore6-bin
  qcoro-qt6-dev qtkeychain-qt6-dev libboost-json1.81-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl-dev libxkbcommon-dev
  xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools at-spi2-core
  fonts-noto-core time woff2 hyperfine
  qt6-svg-dev dpkg-dev desktop-file-utils appstream
  clang libclang-rt-14-dev llvm-14
)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

setup_apt() {
  local missing=() p
  for p in "${APT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    missing+=(nodejs npm)
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "[setup] installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

setup_npm() {
  local dir
  for dir in devserver third_party/web; do
    [ -f "$dir/package.json" ] || continue
    # Reinstall only when the lock file changed since the last install.
    if [ ! -f "$dir/node_modules/.package-lock.json" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
      echo "[setup] npm packages of $dir"
      (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    fi
  done
}

build() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$BUILD_DIR"
}

# The .deb of the build (CPack; dependencies computed from the binaries by dpkg-shlibdeps).
package() {
  (cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
  ls -t "$BUILD_DIR"/packages/velmora_*.deb | head -1
}

# The fuzz targets (fuzz/*_fuzz.cpp) built with clang under AddressSanitizer and UBSan, in a build
# folder of their own; only they and the core library they link are built. Each target then runs
# every input of its corpus once (no fuzzing, so the time is fixed): a crash, a hang past the
# time-out or any sanitizer report fails.
fuzz_replay() {
  local corpus name target status=0 inputs
  cmake -S "$ROOT" -B "$FUZZ_BUILD_DIR" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_SANITIZE=ON \
    -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
  cmake --build "$FUZZ_BUILD_DIR" --target fuzzers
  for target in fuzz/*_fuzz.cpp; do
    name=$(basename "$target" _fuzz.cpp)
    [ -n "$(ls -A "fuzz/corpus/$name" 2>/dev/null)" ] || { echo "[fuzz] $name has no corpus in fuzz/corpus/$name" >&2; status=1; }
  done
  for corpus in fuzz/corpus/*/; do
    name=$(basename "$corpus")
    mapfile -t inputs < <(find "$corpus" -type f | sort)
    echo "[fuzz] $name: ${#inputs[@]} inputs"
    # llvm-14's symbolizer names the functions of a report's stack; UBSan stops at its first finding.
    PATH=/usr/lib/llvm-14/bin:$PATH ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "$FUZZ_BUILD_DIR/fuzz/${name}_fuzz" -timeout=60 "${inputs[@]}" >"$FUZZ_BUILD_DIR/$name.log" 2>&1 \
      || { echo "[fuzz] $name FAILED:" >&2; cat "$FUZZ_BUILD_DIR/$name.log" >&2; status=1; }
  done
  return $status
}

wait_for_port() {
  local port=$1 i
  for i in $(seq 1 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "the dev server did not start on port $port" >&2
  return 1
}

cmd=${1:-}
case "$cmd" in
  setup)
    setup_apt; setup_npm ;;
  build)
    setup_apt; setup_npm; build ;;
  package)
    setup_apt; setup_npm; build; package ;;
  test)
    setup_apt; setup_npm; build
    # The package is made first so that the install test checks the .deb as well.
    package
    (cd "$BUILD_DIR" && ctest --output-on-failure -j2)
    fuzz_replay
    # Every route x language x theme x width into the build folder; fails on an unasked-for error
    # or spinner in any shot.
    scripts/screenshot_matrix.sh "$BUILD_DIR/screenshot_matrix" ;;
  fuzz)
    setup_apt; setup_npm; fuzz_replay ;;
  demo)
    setup_apt; setup_npm; build
    node devserver/server.js --port 8787 &
    server=$!
    trap 'kill $server 2>/dev/null || true' EXIT
    trap 'exit 130' INT TERM
    wait_for_port 8787
    "$BUILD_DIR/src/velmora" ;;
  *)
    echo "usage: $0 demo|test|package|fuzz" >&2
    exit 2 ;;
esac
