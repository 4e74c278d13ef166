#!/bin/sh
# Runs a test program inside a private D-Bus session with a fresh, unlocked gnome-keyring, so the
# Secret Service store is exercised for real without touching the user's own keyring.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/run" "$tmp/home"
chmod 700 "$tmp/run"
export XDG_RUNTIME_DIR="$tmp/run" HOME="$tmp/home"
dbus-run-session -- sh -c '
  printf "velmora-test-keyring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  exec "$@"' sh "$@"
