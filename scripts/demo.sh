#!/bin/bash
# Shows the plug-in at work in the demo host (build/QuillornHost.exe) under
# Wine. By default a scripted session runs in a virtual display: it arranges
# the host's windows, saves them as a workspace through the name dialog,
# scrambles them, restores them with the F1 shortcut, hides and shows them
# all, and restores another workspace by Auto load from a checked profile
# entry; then the plug-in's menus are shown in English and in Japanese, and,
# at 144 DPI, the plug-in window's title and the Last steps dialog; last,
# on a display of two monitors (scripts/two-monitors.sh), a workspace saved
# on both is restored with the second switched off, saved there too, and
# restored on both again, and the Manage dialog pictures that workspace's
# two setups in English and in Japanese. Each step's effect is printed; the
# screenshots (PNG) and the sessions' logs go to build/demo/. Builds first
# if needed.
#
#   scripts/demo.sh                 the scripted session in a virtual display
#   scripts/demo.sh --real-display  the same on $DISPLAY, slowly enough to watch
#                                   (the two-monitor session on its own display)
#   scripts/demo.sh --interactive [--lang en|ja] [--display N] [--prefix DIR]
#                                   the demo host on $DISPLAY, to try by hand;
#                                   it notices monitor changes by itself, so
#                                   scripts/two-monitors.sh one and two act
#                                   as docking does
#   scripts/demo.sh --update-docs   after the session, copy the screenshots
#                                   into docs/screenshots/ (for the README)
#
# The plug-in keeps Quillorn.ini beside Quillorn.dll, as in the real host, so
# each kind of run copies the demo host and the plug-in into a folder of its
# own, and neither touches the other's workspaces:
#   build/demo/host/          the scripted session's, started afresh each time
#                             (a copy of its Quillorn.ini ends in build/demo/)
#   build/demo-interactive/   the interactive demo's, kept from run to run
#
# Two interactive runs on one machine each take a display and a prefix of
# their own: --display N (or QUILLORN_DISPLAY=N) runs on display :N, and
# --prefix DIR (or QUILLORN_PREFIX=DIR) keeps the run's Wine prefix in
# DIR/wineprefix and its host folder in DIR/host; scripts/two-monitors.sh
# takes the same two.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/build/demo"
scripted_host="$out/host"
interactive_host="$root/build/demo-interactive"
screen_size=1280x800

# The sessions themselves, run inside the display (see the end). A session
# takes under a minute, a few on a busy machine; the time limits here only
# end one that is stuck (the session's own steps give up sooner, see
# demo/script.cpp).
run_session() {
  local session=$1 messages=$2 delay=$3
  local request="$out/shot.request" winout="Z:${out//\//\\}"
  # Code page 932 in both runs, so that the filters' Japanese names are what
  # the host gives the plug-in; the user interface language differs.
  env -u LC_ALL LANG=ja_JP.UTF-8 LC_CTYPE=ja_JP.UTF-8 LC_MESSAGES="$messages" \
    timeout -k 5 900 wine "$scripted_host/QuillornHost.exe" --script "$winout" \
    --session "$session" --shots --step-delay "$delay" &
  local pid=$! name x y w h monitors
  # Screenshots on request: the demo host names the picture and the area,
  # and for the whole desktop the monitors in it ("L,T,R,B" within the
  # area): the picture greys what lies outside them and a thin frame
  # inside each, so that one can tell where a monitor ends.
  while kill -0 "$pid" 2>/dev/null; do
    if [ -f "$request" ] && read -r name x y w h monitors <"$request"; then
      import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out/$name.png" ||
        echo "demo.sh: cannot take the screenshot $name"
      if [ -n "$monitors" ]; then
        local shown=() l t r b
        for m in $monitors; do
          IFS=, read -r l t r b <<<"$m"
          shown+=(-draw "rectangle $((l + 2)),$((t + 2)) $((r - 3)),$((b - 3))")
        done
        convert -size "${w}x${h}" xc:'#808080' "$out/$name.png" \
          \( -size "${w}x${h}" xc:black -fill white "${shown[@]}" \) -composite \
          "$out/$name.png" || echo "demo.sh: cannot grey the screenshot $name"
      fi
      rm -f "$request"
    fi
    sleep 0.05
  done
  local rc=0
  wait "$pid" || rc=$?
  return $rc
}

run_sessions() {
  local delay=$1 status=0
  echo "== the scripted session (English user interface)"
  run_session full en_US.UTF-8 "$delay" || status=1
  echo
  echo "== the plug-in's menus in Japanese"
  run_session menus ja_JP.UTF-8 "$delay" || status=1
  wineserver -w || true
  echo
  echo "== the title and the Last steps dialog at 144 DPI (English user interface)"
  (
    export WINEPREFIX="$root/build/wineprefix-demo-dpi144"
    run_session dpi144 en_US.UTF-8 "$delay" && wineserver -w
  ) || status=1
  return $status
}

# The two-monitor session, on an Xorg display of its own (Xvfb cannot place
# monitors side by side): the demo host switches the second monitor off and
# on through the helper that QUILLORN_MONITORS names, as the tests do.
run_monitors_session() {
  local delay=$1 xdir="$root/build/demo-two-monitors" status=0
  scripts/two-monitors.sh stop "$xdir"
  echo
  echo "== a workspace on two monitors and on one (English user interface)"
  if ! scripts/two-monitors.sh start "$xdir"; then
    echo "demo.sh: the two-monitor display did not start (build/demo-two-monitors/xorg.log)"
    return 1
  fi
  trap "scripts/two-monitors.sh stop '$xdir'" EXIT
  local helper="$root/scripts/two-monitors.sh"
  (
    export DISPLAY QUILLORN_MONITORS
    DISPLAY=$(cat "$xdir/display")
    QUILLORN_MONITORS="Z:${helper//\//\\}"
    run_session monitors en_US.UTF-8 "$delay" && wineserver -w
  ) || status=1
  # The workspace it leaves holds two setups: the Manage dialog's picture of
  # each, in both languages.
  for messages in en_US.UTF-8 ja_JP.UTF-8; do
    echo
    echo "== the Manage dialog's picture of two setups ($messages)"
    (
      export DISPLAY
      DISPLAY=$(cat "$xdir/display")
      run_session preview "$messages" "$delay" && wineserver -w
    ) || status=1
  done
  scripts/two-monitors.sh stop "$xdir"
  trap - EXIT
  return $status
}

if [ "${1:-}" = "--in-display" ]; then
  shift
  run_sessions "$@"
  exit
fi

usage() {
  sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
  exit "${1:-0}"
}

mode=scripted
lang=en
update_docs=false
while (($#)); do
  case $1 in
    --real-display) mode=real ;;
    --interactive) mode=interactive ;;
    --lang) shift; lang=${1:-}; [[ $lang == en || $lang == ja ]] || usage 2 ;;
    --display) shift; QUILLORN_DISPLAY=${1:-}; [ -n "$QUILLORN_DISPLAY" ] || usage 2 ;;
    --prefix) shift; QUILLORN_PREFIX=${1:-}; [ -n "$QUILLORN_PREFIX" ] || usage 2 ;;
    --update-docs) update_docs=true ;;
    -h | --help) usage 0 ;;
    *) echo "demo.sh: unknown option $1" >&2; usage 2 ;;
  esac
  shift
done
if [ "$mode" = interactive ] && [ -n "${QUILLORN_DISPLAY:-}" ]; then
  export DISPLAY=":${QUILLORN_DISPLAY#:}"
fi
if [ "$mode" = interactive ] && [ -n "${QUILLORN_PREFIX:-}" ]; then
  mkdir -p "$QUILLORN_PREFIX"
  QUILLORN_PREFIX=$(cd "$QUILLORN_PREFIX" && pwd)
  interactive_host="$QUILLORN_PREFIX/host"
fi
if [ "$mode" != scripted ] && [ -z "${DISPLAY:-}" ]; then
  echo "demo.sh: --$([ "$mode" = real ] && echo real-display || echo interactive) needs a display (DISPLAY is not set)" >&2
  exit 2
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

# What the demo needs beyond the build: screenshots and a Japanese font.
packages=(imagemagick fonts-ipafont-gothic fonts-wine)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "demo.sh: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

scripts/locales.sh en_US ja_JP

if ! build_log=$(scripts/build.sh 2>&1); then
  echo "$build_log"
  echo "demo.sh: the build failed" >&2
  exit 1
fi
echo "demo.sh: built build/QuillornHost.exe and build/Quillorn.dll"

# A Wine prefix of the demo's own, so that its fonts never change what the
# tests measure; an interactive run with a prefix of its own has its own
# Wine too (one wineserver per prefix).
wine_prefix="$root/build/wineprefix-demo"
[ "$mode" = interactive ] && [ -n "${QUILLORN_PREFIX:-}" ] && wine_prefix="$QUILLORN_PREFIX/wineprefix"
. scripts/wine-prefix.sh "$wine_prefix"
# Wine's own fonts (Tahoma, and Marlett for the caption buttons) where this
# Wine looks for them, and a Japanese font for the names Windows programs
# ask for.
if [ ! -f "$WINEPREFIX/.quillorn-fonts" ]; then
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  for font in "MS UI Gothic=IPAPGothic" "MS PGothic=IPAPGothic" "MS Gothic=IPAGothic" \
              "MS PMincho=IPAPGothic" "MS Mincho=IPAGothic"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${font%%=*}" /t REG_SZ \
      /d "${font#*=}" /f >/dev/null 2>&1
  done
  wineserver -w
  touch "$WINEPREFIX/.quillorn-fonts"
fi

# The 144 DPI session's prefix: the demo's fonts and LogPixels 144, which
# Wine reads when its server starts.
if [ "$mode" != interactive ] && [ ! -f "$root/build/wineprefix-demo-dpi144/.quillorn-dpi144" ]; then
  (
    . scripts/wine-prefix.sh "$root/build/wineprefix-demo-dpi144"
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 wine reg add 'HKCU\Control Panel\Desktop' \
      /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.quillorn-dpi144"
  )
fi

if [ "$mode" = interactive ]; then
  messages=en_US.UTF-8
  [ "$lang" = ja ] && messages=ja_JP.UTF-8
  mkdir -p "$interactive_host"
  cp build/QuillornHost.exe build/Quillorn.dll "$interactive_host/"
  echo "demo.sh: the demo host is running on $DISPLAY; quit it from its File menu"
  echo "demo.sh: its workspaces are kept in ${interactive_host#"$root/"}/Quillorn.ini"
  echo "demo.sh: on a display of scripts/two-monitors.sh, switch the second monitor with"
  echo "    scripts/two-monitors.sh --display ${DISPLAY#:} one   (and two)"
  env -u LC_ALL LANG=ja_JP.UTF-8 LC_CTYPE=ja_JP.UTF-8 LC_MESSAGES="$messages" \
    wine "$interactive_host/QuillornHost.exe"
  wineserver -w || true
  exit 0
fi

rm -rf "$out"
mkdir -p "$scripted_host"
cp build/QuillornHost.exe build/Quillorn.dll "$scripted_host/"
status=0
if [ "$mode" = real ]; then
  run_sessions 700 || status=$?
  run_monitors_session 700 || status=1
else
  timeout -k 10 1800 xvfb-run -a -s "-screen 0 ${screen_size}x24" "$0" --in-display 0 || status=$?
  run_monitors_session 0 || status=1
fi

echo
shots=("$out"/*.png)
if [ -e "${shots[0]}" ]; then
  echo "demo.sh: ${#shots[@]} screenshots in build/demo/:"
  for shot in "${shots[@]}"; do
    echo "    $(basename "$shot") $(identify -format '%wx%h' "$shot" 2>/dev/null || echo '(unreadable)')"
  done
fi
echo "demo.sh: the session's log is build/demo/demo-log.txt; the workspace file it wrote, build/demo/Quillorn.ini"

if $update_docs && [ "$status" -eq 0 ]; then
  mkdir -p docs/screenshots
  for shot in "${shots[@]}"; do
    # A palette keeps the committed pictures small.
    convert "$shot" -colors 256 "PNG8:docs/screenshots/$(basename "$shot")"
  done
  echo "demo.sh: copied the screenshots into docs/screenshots/"
fi

if [ "$status" -ne 0 ]; then
  echo "demo.sh: some steps did not do what they should (see above)" >&2
fi
exit "$status"
