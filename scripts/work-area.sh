#!/bin/bash
# The primary monitor's work area on the X display $DISPLAY (the tests'
# 1280x1024 screen), as a taskbar along one of its edges would leave it.
# Wine takes the work area from the root window's _NET_WORKAREA, which a
# desktop's panel sets, and reads it again only when the screen changes: so
# the screen is switched between its mode and a twin of it, the same size
# under another name. The tests start it through Wine and wait until Windows
# reports the work area (host/sim_display.cpp).
#
#   scripts/work-area.sh LEFT TOP WIDTH HEIGHT   a work area of that place and size
#   scripts/work-area.sh full                    the whole screen again
set -euo pipefail

if [ "${1:-}" = full ]; then
  xprop -root -remove _NET_WORKAREA
elif [ $# -eq 4 ]; then
  xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$1, $2, $3, $4"
else
  echo "usage: $0 LEFT TOP WIDTH HEIGHT | full" >&2
  exit 2
fi

output=$(xrandr | awk '$2 == "connected" { print $1; exit }')
if ! xrandr | grep -q '^ *quillorn-twin '; then
  xrandr --newmode quillorn-twin 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
  xrandr --addmode "$output" quillorn-twin
fi
if xrandr | grep -q '^ *quillorn-twin .*\*'; then
  xrandr --output "$output" --mode 1280x1024
else
  xrandr --output "$output" --mode quillorn-twin
fi
