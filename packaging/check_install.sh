#!/usr/bin/env bash
# Installs the build into a scratch root and checks it the way a desktop would see it:
#   check_install.sh <build dir> <bindir> <module dir> <version>
# and, when a .deb was built (./velmora.sh package), unpacks that too and checks the same files.
set -euo pipefail
build=$1 bindir=$2 moddir=$3 version=$4
id=app.velmora.Velmora
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

check_tree() { # <root>
  local root=$1 size
  for f in "$bindir/velmora" "$moddir/libvelmora_web.so" "$moddir/lesson-libs/npm/mathjax@3.2.2/es5/tex-svg.js" \
           "$moddir/lesson-libs/fonts/inter.css" "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
           "share/icons/hicolor/scalable/apps/$id.svg"; do
    [ -e "$root/$f" ] || fail "$root: missing $f"
  done
  for size in 16 22 24 32 48 64 128 256 512; do
    [ -s "$root/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "$root: missing the ${size}px icon"
  done
  desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net --explain "$root/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
  # The installed program answers without a display (no DISPLAY, no WAYLAND_DISPLAY, no platform).
  local out rc
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/$bindir/velmora" --version) || fail "--version exit $?"
  grep -q "^Velmora $version (build " <<<"$out" || fail "--version printed: $out"
  grep -q "^Server: http" <<<"$out" || fail "--version names no server: $out"
  env -u DISPLAY -u WAYLAND_DISPLAY "$root/$bindir/velmora" --help | grep -q -- "--version" || fail "--help"
  rc=0; env -u DISPLAY -u WAYLAND_DISPLAY "$root/$bindir/velmora" --no-such-option 2>/dev/null || rc=$?
  [ "$rc" = 2 ] || fail "an unknown option exits with $rc, not 2"
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
check_tree "$scratch/prefix"

deb=$(ls -t "$build"/packages/velmora_*.deb 2>/dev/null | head -1 || true)
if [ -n "$deb" ] && [ "$deb" -nt "$build/src/velmora" ]; then
  dpkg-deb -x "$deb" "$scratch/deb"
  check_tree "$scratch/deb/usr"
  depends=$(dpkg-deb -f "$deb" Depends)
  grep -q "libqt6widgets6" <<<"$depends" || fail "the package's Depends lack the Qt libraries: $depends"
  grep -q "libqt6webenginecore6-bin" <<<"$depends" || fail "the package's Depends lack the web engine helper"
  echo "checked $deb"
else
  echo "no fresh .deb in $build/packages (./velmora.sh package makes one); checked the install tree only"
  # CI makes the package before the tests (./velmora.sh test), so there a missing .deb is a fault.
  case "$(printf '%s' "${CI:-}" | tr '[:upper:]' '[:lower:]')" in
    "" | 0 | false) ;;
    *) fail "CI is set and the .deb was not checked" ;;
  esac
fi
[ "$failures" = 0 ] || exit 1
echo "install tree OK"
