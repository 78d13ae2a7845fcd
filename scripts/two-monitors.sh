#!/bin/bash
# A real X display with two monitors of different sizes side by side, for
# the tests that need them: an Xorg server with the dummy video driver,
# which (unlike Xvfb, whose heads all sit at 0,0) places RandR outputs where
# they are told. The primary monitor is (0,0)-(1280,1024), the second
# (1280,0)-(2304,768).
#
#   scripts/two-monitors.sh start DIR   starts a server on a free display,
#                                       writes its name to DIR/display and
#                                       its process id to DIR/pid
#   scripts/two-monitors.sh stop DIR    stops the server started in DIR
#   scripts/two-monitors.sh two|one     switches the second monitor on or off
#                                       on $DISPLAY
set -euo pipefail

# A full query after each change: Wine reads the outputs without asking the
# server to probe them, and sees a change only once some client has.
second_on() {
  xrandr --fb 2304x1024
  xrandr --output DUMMY0 --mode 1280x1024 --pos 0x0 --primary
  xrandr --output DUMMY1 --mode 1024x768 --right-of DUMMY0
  xrandr >/dev/null
}

case "${1:-}" in
start)
  dir=$2
  mkdir -p "$dir"
  cat >"$dir/xorg.conf" <<'CONF'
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
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1280x1024"
    Virtual 2304 1024
  EndSubSection
EndSection
CONF
  # A display number no other server holds: its lock file and socket are
  # free. Another run may take the same number at the same moment; then
  # this server stops at once and the next number is tried.
  n=73
  started=""
  for _ in $(seq 20); do
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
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
    n=$((n + 1))
  done
  [ -n "$started" ] || { cat "$dir/xorg.out" >&2; exit 1; }
  echo "$pid" >"$dir/pid"
  echo ":$n" >"$dir/display"
  export DISPLAY=":$n"
  xrandr --addmode DUMMY1 1024x768
  second_on
  ;;
stop)
  dir=$2
  [ -f "$dir/pid" ] || exit 0
  pid=$(cat "$dir/pid")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  rm -f "$dir/pid"
  ;;
two)
  second_on
  ;;
one)
  xrandr --output DUMMY1 --off --fb 1280x1024
  xrandr >/dev/null
  ;;
*)
  echo "usage: $0 start DIR | stop DIR | two | one" >&2
  exit 2
  ;;
esac
