#!/usr/bin/env bash
# Screenshots of the program's desktop identity under Xvfb: a chat notice shown by a real
# notification daemon (dunst) through the program's notifier, and the window icon in a taskbar.
#   scripts/notification_screenshot.sh [build dir]
#     -> docs/screenshots/notification_dunst.png, docs/screenshots/window_icon_taskbar.png,
#        docs/screenshots/window_icon_256.png
# Needs xvfb and dbus (velmora.sh installs them) and dunst and imagemagick, which only this script
# uses (apt-get install dunst imagemagick); the taskbar shot also needs icewm (apt-get install
# icewm), and is left out without it.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
for tool in dunst import Xvfb dbus-run-session; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$0: needs $tool (apt-get install dunst imagemagick)" >&2; exit 1; }
done
build=${1:-build}
out=docs/screenshots
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'kill ${xvfb:-} 2>/dev/null || true; rm -rf "$tmp"' EXIT
# The installed icon theme, so the daemon finds the icon by its desktop id.
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
mkdir -p "$tmp/config/dunst"
cat >"$tmp/config/dunst/dunstrc" <<CONF
[global]
    font = Noto Sans 11
    width = 420
    origin = top-right
    offset = 16x16
    icon_position = left
    min_icon_size = 48
    max_icon_size = 48
    icon_path = $tmp/prefix/share/icons/hicolor/48x48/apps
    frame_width = 1
    frame_color = "#155B9A"
    separator_height = 4
    gap_size = 6
    corner_radius = 8
    padding = 12
    horizontal_padding = 12
    format = "<b>%s</b>\n%b"
[urgency_normal]
    background = "#FFFFFF"
    foreground = "#1E293B"
    timeout = 0
CONF
Xvfb :97 -screen 0 900x320x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=:97 XDG_CONFIG_HOME="$tmp/config"
dbus-run-session -- bash -c '
  xsetroot -solid "#E2E8F0" 2>/dev/null || true
  dunst >/dev/null 2>&1 &
  sleep 1
  VELMORA_NOTIFICATION_SHOT=3 QT_QPA_PLATFORM=offscreen '"$build"'/tests/tst_platform \
    --gtest_also_run_disabled_tests --gtest_filter=DesktopNotifierOnADaemon.* >/dev/null &
  shot=$!
  sleep 2
  import -window root '"$out"'/notification_dunst.png
  wait $shot
  kill %1 2>/dev/null || true
'
echo "wrote $out/notification_dunst.png"
cp packaging/icons/hicolor/256x256/apps/app.velmora.Velmora.png "$out/window_icon_256.png"

# The window's icon as a desktop shows it: icewm's taskbar under Xvfb (the window itself has no
# native title bar to carry one).
if command -v icewm >/dev/null 2>&1; then
  kill $xvfb 2>/dev/null || true
  Xvfb :98 -screen 0 1366x860x24 >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=:98
  sleep 1
  home="$tmp/home"
  mkdir -p "$home/run" && chmod 700 "$home/run"
  env HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    dbus-run-session -- bash -c '
    icewm >/dev/null 2>&1 &
    sleep 1
    QT_QPA_PLATFORM=xcb '"$tmp"'/prefix/bin/velmora >/dev/null 2>&1 &
    sleep 6
    import -window root '"$out"'/window_icon_taskbar.png
    kill %2 2>/dev/null || true
    sleep 1
    kill %1 2>/dev/null || true
  '
  echo "wrote $out/window_icon_taskbar.png"
fi
