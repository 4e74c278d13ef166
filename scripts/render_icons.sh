#!/usr/bin/env bash
# Renders the committed icon PNGs (packaging/icons/hicolor) from the SVG after the SVG changed.
# The build's icon check (ctest -R tst_packaging_icons) fails until this has been run.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
build=${VELMORA_BUILD_DIR:-build}
cmake --build "$build" --target velmora_icongen
QT_QPA_PLATFORM=offscreen "$build/tools/icongen/velmora_icongen" render \
  packaging/icons/app.velmora.Velmora.svg packaging/icons app.velmora.Velmora
