#!/bin/sh
# Runs a test program on the desktop a screen reader sees: an X display of its own (Xvfb), a private
# D-Bus session whose accessibility bus (at-spi2-core) starts when first asked for, and Qt's AT-SPI
# bridge on, as it is whenever a screen reader runs.
set -eu
tmp=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM
mkdir -p "$tmp/run" "$tmp/home"
chmod 700 "$tmp/run"
export XDG_RUNTIME_DIR="$tmp/run" HOME="$tmp/home"

# The server picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
i=0
while [ ! -s "$tmp/display" ]; do
  i=$((i + 1))
  if [ $i -gt 200 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
export DISPLAY=":$(head -n1 "$tmp/display")"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

set +e
dbus-run-session -- "$@"
status=$?
set -e
exit $status
