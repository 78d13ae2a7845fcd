#!/bin/bash
# A real X display with up to three monitors placed anywhere, for the tests
# that need more than one: an Xorg server with the dummy video driver, which
# (unlike Xvfb, whose heads all sit at 0,0) places RandR outputs where it is
# told. Its outputs are DUMMY0, DUMMY1 and DUMMY2; each can show any of the
# modes 1280x1024, 1024x768, 1600x900 and 800x600. By default the primary
# monitor is DUMMY0, (0,0)-(1280,1024), the second DUMMY1, (1280,0)-(2304,768),
# and DUMMY2 is off.
#
#   scripts/two-monitors.sh [OPTIONS] start [DIR]
#                                       starts a server on a free display,
#                                       writes its name to DIR/display and
#                                       its process id to DIR/pid, and sets
#                                       the default layout
#   scripts/two-monitors.sh [OPTIONS] stop [DIR]
#                                       stops the server started in DIR
#   scripts/two-monitors.sh [OPTIONS] two|one
#                                       the default layout, or DUMMY0 alone
#   scripts/two-monitors.sh [OPTIONS] layout WORDS
#                                       the outputs as WORDS says
#
# So that two people, or two runs, on one machine do not collide:
#   --display N   (or QUILLORN_DISPLAY=N) start the server on display :N, and
#                 switch the monitors of display :N; else start on the first
#                 free display from :73, and switch those of $DISPLAY, or of
#                 the server started under the prefix
#   --prefix DIR  (or QUILLORN_PREFIX=DIR) keep the server's files in DIR/x
#                 when start and stop are given no DIR of their own; the
#                 prefix scripts/demo.sh --interactive takes, so that one
#                 prefix names one run
#
# WORDS is one word per output that is on, OUTPUT=WIDTHxHEIGHT@LEFT,TOP, with
# a * after the one that is primary, e.g.
#   DUMMY0=1280x1024@0,0* DUMMY1=1024x768@-1024,0
# Positions are those Windows reports, where the primary's top-left corner
# is 0,0; they may be negative. Outputs WORDS does not name (or names as
# OUTPUT=off) are switched off. All outputs must fit in a box of
# 4800x3072 (three of the widest side by side, or of the tallest stacked).
set -euo pipefail

outputs=(DUMMY0 DUMMY1 DUMMY2)
modes=(1280x1024 1024x768 1600x900 800x600)
max_width=4800
max_height=3072
default_layout="DUMMY0=1280x1024@0,0* DUMMY1=1024x768@1280,0"

usage() {
  echo "usage: $0 [--display N] [--prefix DIR] start [DIR] | stop [DIR] | two | one | layout WORDS" >&2
  exit 2
}

display_number=${QUILLORN_DISPLAY:-}
prefix=${QUILLORN_PREFIX:-}
while (($#)); do
  case $1 in
    --display) display_number=${2:-}; shift 2 || usage ;;
    --prefix) prefix=${2:-}; shift 2 || usage ;;
    *) break ;;
  esac
done
display_number=${display_number#:}
[[ -z $display_number || $display_number =~ ^[0-9]+$ ]] ||
  { echo "$0: not a display number: $display_number" >&2; exit 2; }

# The folder of start and stop: the one given, else the prefix's.
server_dir() {
  if [ -n "${1:-}" ]; then
    echo "$1"
  elif [ -n "$prefix" ]; then
    echo "$prefix/x"
  else
    usage
  fi
}

# The display the monitors are switched on: the one asked for, else the
# server started under the prefix, else $DISPLAY.
if [ -n "$display_number" ]; then
  export DISPLAY=":$display_number"
elif [ -n "$prefix" ] && [ -f "$prefix/x/display" ]; then
  DISPLAY=$(cat "$prefix/x/display")
  export DISPLAY
fi

# X places outputs from 0,0 down and right, so the whole layout is shifted
# until its top-left corner is there; Wine then puts the primary back at
# 0,0. One xrandr call sets the framebuffer and every output, so that Wine
# sees no layout between the old one and the new. A full query follows:
# Wine reads the outputs without asking the server to probe them, and sees
# a change only once some client has.
layout() {
  local -A mode=() left=() top=()
  local primary="" word
  set -f
  for word in $*; do
    if [[ $word =~ ^(DUMMY[0-2])=off$ ]]; then
      unset "mode[${BASH_REMATCH[1]}]"
    elif [[ $word =~ ^(DUMMY[0-2])=([0-9]+x[0-9]+)@(-?[0-9]+),(-?[0-9]+)(\*?)$ ]]; then
      local name=${BASH_REMATCH[1]}
      mode[$name]=${BASH_REMATCH[2]}
      left[$name]=${BASH_REMATCH[3]}
      top[$name]=${BASH_REMATCH[4]}
      if [ -n "${BASH_REMATCH[5]}" ]; then
        [ -z "$primary" ] || { echo "$0: two primaries in: $*" >&2; exit 2; }
        primary=$name
      fi
    else
      echo "$0: not OUTPUT=WIDTHxHEIGHT@LEFT,TOP[*] or OUTPUT=off: $word" >&2
      exit 2
    fi
  done
  set +f
  [ -n "$primary" ] || { echo "$0: no primary in: $*" >&2; exit 2; }
  [ "${left[$primary]},${top[$primary]}" = 0,0 ] ||
    { echo "$0: the primary is not at 0,0 in: $*" >&2; exit 2; }
  local x0=0 y0=0 x1=0 y1=0 o w h
  for o in "${!mode[@]}"; do
    w=${mode[$o]%x*} h=${mode[$o]#*x}
    ((left[$o] < x0)) && x0=${left[$o]}
    ((top[$o] < y0)) && y0=${top[$o]}
    ((left[$o] + w > x1)) && x1=$((left[$o] + w))
    ((top[$o] + h > y1)) && y1=$((top[$o] + h))
  done
  local width=$((x1 - x0)) height=$((y1 - y0))
  if ((width > max_width || height > max_height)); then
    echo "$0: ${width}x${height} is larger than ${max_width}x${max_height}: $*" >&2
    exit 2
  fi
  local args=(--fb "${width}x${height}")
  for o in "${outputs[@]}"; do
    if [ -n "${mode[$o]:-}" ]; then
      args+=(--output "$o" --mode "${mode[$o]}"
             --pos "$((left[$o] - x0))x$((top[$o] - y0))")
      [ "$o" = "$primary" ] && args+=(--primary)
    else
      args+=(--output "$o" --off)
    fi
  done
  xrandr "${args[@]}"
  xrandr >/dev/null
}

case "${1:-}" in
start)
  dir=$(server_dir "${2:-}")
  mkdir -p "$dir"
  cat >"$dir/xorg.conf" <<CONF
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
  Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
  Modeline "1600x900" 118.25 1600 1696 1856 2112 900 903 908 934 -hsync +vsync
  Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1280x1024"
    Virtual $max_width $max_height
  EndSubSection
EndSection
CONF
  # A display number no other server holds: its lock file and socket are
  # free. Another run may take the same number at the same moment; then
  # this server stops at once and the next number is tried.
  n=${display_number:-73}
  started=""
  for _ in $(seq 20); do
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do
      [ -z "$display_number" ] || { echo "$0: display :$n is taken" >&2; exit 1; }
      n=$((n + 1))
    done
    Xorg ":$n" -config "$dir/xorg.conf" -noreset -nolisten tcp -logfile "$dir/xorg.log" \
      </dev/null >"$dir/xorg.out" 2>&1 &
    pid=$!
    # Up to a minute for the server to answer; it usually takes well under a second.
    for _ in $(seq 600); do
      kill -0 "$pid" 2>/dev/null || break
      if DISPLAY=":$n" xrandr >/dev/null 2>&1 && kill -0 "$pid" 2>/dev/null; then
        started=yes
        break
      fi
      sleep 0.1
    done
    [ -n "$started" ] && break
    kill "$pid" 2>/dev/null || true
    [ -z "$display_number" ] || break
    n=$((n + 1))
  done
  [ -n "$started" ] || { cat "$dir/xorg.out" >&2; exit 1; }
  echo "$pid" >"$dir/pid"
  echo ":$n" >"$dir/display"
  export DISPLAY=":$n"
  # Only the first output starts connected, with the configured modes; the
  # others can show none until they are given some.
  for o in "${outputs[@]}"; do
    for m in "${modes[@]}"; do xrandr --addmode "$o" "$m"; done
  done
  layout "$default_layout"
  ;;
stop)
  dir=$(server_dir "${2:-}")
  [ -f "$dir/pid" ] || exit 0
  pid=$(cat "$dir/pid")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  rm -f "$dir/pid"
  ;;
two)
  layout "$default_layout"
  ;;
one)
  layout "DUMMY0=1280x1024@0,0*"
  ;;
layout)
  shift
  (($#)) || usage
  layout "$@"
  ;;
*)
  usage
  ;;
esac
