#!/usr/bin/env bash
# Makes window-1366x768.png and window-fullscreen.png: the real game in a window on a virtual
# 1366 x 768 laptop screen with a window manager (so the title bar shows), then full screen.
# Needs xvfb, openbox, x11-apps and netpbm: apt-get install xvfb openbox x11-apps netpbm
# Usage: docs/screenshots/make-window-screenshots.sh [path/to/tidyhouse]
set -euo pipefail
cd "$(dirname "$0")"
binary=$(realpath "${1:-../../build/release/tidyhouse}")
work=$(mktemp -d)
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1366x768x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
shoot() {
  local picture=$1
  shift
  DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME="$work" \
    "$binary" --data-dir "$work/data" --scene 1 --frames 300 "$@" >/dev/null 2>&1 &
  local game=$!
  sleep 5
  xwd -root -display "$display" | xwdtopnm 2>/dev/null | pnmtopng >"$picture"
  wait "$game"
}
shoot window-1366x768.png
shoot window-fullscreen.png --fullscreen
echo "made window-1366x768.png and window-fullscreen.png"
