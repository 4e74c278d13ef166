#!/usr/bin/env bash
# Renders the screenshot matrix: every location for the role that reaches it (with the dev server's
# data, loaded) x five languages x light/dark x 1280/380 px, plus the dialogs and sheets, into one
# folder. The test program starts its own dev server; it fails when a shot shows an error or a
# spinner it did not ask for.
#   scripts/screenshot_matrix.sh [OUT_DIR]            (default: $BUILD_DIR/screenshot_matrix)
#   VELMORA_MATRIX_LANGUAGES="en fa" scripts/screenshot_matrix.sh   (fewer languages)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${VELMORA_BUILD_DIR:-build}
OUT=${1:-$BUILD_DIR/screenshot_matrix}
checks="$BUILD_DIR/tests/tst_app_checks"
[ -x "$checks" ] || { echo "build first: $checks is missing" >&2; exit 1; }
mkdir -p "$OUT"
export VELMORA_MATRIX_DIR=$(cd "$OUT" && pwd)
# The web view's sandbox refuses to start as root.
export QTWEBENGINE_DISABLE_SANDBOX=1
export VELMORA_SOURCE_DIR=$PWD
if command -v xvfb-run >/dev/null 2>&1 && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$checks" --gtest_also_run_disabled_tests --gtest_filter='ScreenshotMatrix.*'
else
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} exec "$checks" --gtest_also_run_disabled_tests --gtest_filter='ScreenshotMatrix.*'
fi
