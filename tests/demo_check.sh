#!/bin/bash
# Runs scripts/demo.sh the way CI does (no display, no input) and checks what
# each step of its scripted session did: the window placements the session
# observed (build/demo/demo-log.txt) against the workspace file the plug-in
# wrote, the screenshots, and the package the build made
# (build/Quillorn-<version>.zip), whose guides open with what is new in it.
# Ends with one line "demo: N passed, M failed"; exits non-zero on any
# failure.
set -uo pipefail
cd "$(dirname "$0")/.."
demo=build/demo
full=$demo/demo-log.txt
menus=$demo/demo-log-menus.txt
monitors=$demo/demo-log-monitors.txt
previews=("$demo/demo-log-preview-en.txt" "$demo/demo-log-preview-ja.txt")
dpi144=$demo/demo-log-dpi144.txt
passed=0
failed=0

ok() {
  passed=$((passed + 1))
  echo "  ok: $1"
}
bad() {
  failed=$((failed + 1))
  echo "  FAILED: $1"
  [ -z "${2:-}" ] || sed 's/^/      /' <<<"$2"
}
# same WHAT EXPECTED ACTUAL
same() {
  if [ "$2" == "$3" ]; then ok "$1"; else bad "$1" "expected:
$2
actual:
$3"; fi
}

# The windows one step observed, as "KEY=PLACEMENT" lines like the INI
# file's, in the order the plug-in saves them; from the full session's log
# or the one named.
places() {
  sed -n "s/^place $1 \([-0-9]* [-0-9]* [-0-9]* [-0-9]* [-0-9]*\) \(.*\)$/\2=\1/p" "${2:-$full}"
}
# The full session's workspace file, or the one named.
ini_text() {
  local page
  page=$(sed -n 's/^codepage //p' "$full" | head -1)
  iconv -f "CP${page:-1252}" -t UTF-8 "${1:-$demo/Quillorn.ini}" | tr -d '\r'
}
section() {
  ini_text "${2:-}" | awk -v name="[$1]" '$0 == name { on = 1; next } /^\[/ { on = 0 } on && NF'
}
# A section's window lines, the ordinary ones or variant N's (its prefix
# taken off), and what a setup line says of the monitors (its sequence and
# sums left out).
windows() { section "$1" "${3:-}" | sed -n "s|^${2:-}\(/main=\)|\1|p; s|^${2:-}\(/exdlg=\)|\1|p; s|^${2:-}\(\"\)|\1|p"; }
setup() { section "$1" "${3:-}" | sed -n "s|^${2:-}/setup=[0-9]* \(.*\) [-0-9a-f]*\$|\1|p"; }
# How many lines two texts have in common.
common() { grep -cFx -f <(printf '%s\n' "$1") <(printf '%s\n' "$2"); }
# The first field of each filter line: its shown state.
filters_shown() { places "$1" | grep '^"' | sed 's/.*=\([0-9]*\) .*/\1/' | sort | uniq -c | sed 's/^ *//'; }

echo "== demo: scripts/demo.sh"
mkdir -p build
run_log=build/demo-check.log
# The workspace files the scripted session must leave alone: the interactive
# demo's, and the one beside the built plug-in, where the interactive demo
# used to keep its own. One that does not exist gets a stand-in for the run.
others=(build/demo-interactive/Quillorn.ini build/Quillorn.ini)
stand_ins=()
for ini in "${others[@]}"; do
  [ -e "$ini" ] && continue
  mkdir -p "$(dirname "$ini")"
  printf '; stands in for a workspace file made by hand (tests/demo_check.sh)\r\n' >"$ini"
  stand_ins+=("$ini")
done
before=$(sha1sum "${others[@]}")
# Its own limits end a stuck session; this one only a demo.sh that hangs.
if timeout -k 10 2400 scripts/demo.sh >"$run_log" 2>&1 </dev/null; then
  ok "scripts/demo.sh ran every session (output in $run_log)"
else
  bad "scripts/demo.sh failed with status $?; its last lines:" "$(tail -30 "$run_log")"
fi
same "the scripted session left the interactive demo's workspace file and the one beside build/Quillorn.dll as they were" \
  "$before" "$(sha1sum "${others[@]}" 2>&1)"
rm -f "${stand_ins[@]}"

echo "== demo: what the scripted session did"
if [ -f "$full" ] && [ -f "$demo/Quillorn.ini" ]; then
  editing=$(windows Editing)
  review=$(windows Review)
  same "the workspace file holds Editing and Review, saved in that order" \
    "[Editing]
[Review]" "$(ini_text | grep '^\[')"
  same "[Editing] holds every window as the session arranged it (10 windows)" \
    "$(places arranged-Editing)" "$editing"
  [ "$(wc -l <<<"$editing")" -eq 10 ] || bad "[Editing] has $(wc -l <<<"$editing") windows, not 10"
  same "[Review] holds every window as the session arranged it" \
    "$(places arranged-Review)" "$review"
  same "[Editing] and [Review] record the one screen they were saved on" \
    "1 *0,0,1280,800,0,0,1280,800
1 *0,0,1280,800,0,0,1280,800" "$(setup Editing; setup Review)"
  same "the name dialog proposed the context name, then the default name" \
    "Editing
default" "$(sed -n 's/^dialog-proposed //p' "$full")"
  same "after the restart the host had Open all, Close all, Gather windows and F1, F2 for the two workspaces" \
    "40977 79 3 Open all
40976 87 3 Close all
40979 71 3 Gather windows
32768 112 4 Editing
32769 113 4 Review" "$(sed -n 's/^command restart //p' "$full")"
  same "scrambling moved every window away from its place in [Editing]" \
    0 "$(common "$editing" "$(places scrambled)")"
  same "after F1 every window has the rectangle and visibility [Editing] saved" \
    "$editing" "$(places after-f1)"
  same "Close all (Ctrl+Shift+W) hid all 8 filter windows" "8 0" "$(filters_shown after-close-all)"
  same "Open all (Ctrl+Shift+O) showed all 8 filter windows" "8 1" "$(filters_shown after-open-all)"
  same "the second scramble moved every window away from its place in [Review]" \
    0 "$(common "$review" "$(places before-auto-load)")"
  same "the Auto load signal while busy moved nothing" \
    "$(places before-auto-load)" "$(places after-busy-signal)"
  same "after Auto load every window has the rectangle and visibility [Review] saved" \
    "$review" "$(places after-auto-load)"
  same "the plug-in loaded Editing (F1), then Review (Auto load), and nothing else" \
    "Editing
Review" "$(sed -n 's/^debug //p' "$full")"
  same "Manage workspaces renamed Review to Review 2 in its place, and Undo named the rename and brought Review back" \
    "Review
Editing
Review 2
Undo rename \"Review 2\"
Editing
Review" "$(sed -n 's/^rename-proposed //p; s/^workspace after-rename //p; s/^undo-caption //p; s/^workspace after-undo //p' "$full")"
  same "the plug-in stored Auto load as checked when the host last quit" \
    "auto_load 8" "$(sed -n 's/^setting \(auto_load\)/\1/p' "$full" | tail -1)"
else
  bad "the session left no log ($full) or no workspace file ($demo/Quillorn.ini)"
fi
if [ -f "$menus" ]; then
  same "the second session ran with the Japanese user interface and both workspaces" \
    "ja
Editing
Review" "$(sed -n 's/^lang //p; s/^workspace start //p' "$menus")"
  same "in Japanese the host commands carry the Japanese captions" \
    "すべて開く
すべて閉じる
ウィンドウを画面内に集める" "$(sed -n 's/^command start 4097[679] [0-9]* 3 //p' "$menus")"
else
  bad "the Japanese session left no log ($menus)"
fi
if [ -f "$monitors" ] && [ -f "$demo/Quillorn-monitors.ini" ]; then
  two="(0,0)-(1280,1024)* (1280,0)-(2304,768)"
  same "the two-monitor session saw two monitors, then one, then two again, twice" \
    "$two
(0,0)-(1280,1024)*
$two
(0,0)-(1280,1024)*
$two" "$(sed -n 's/^monitors //p' "$monitors")"
  # The session sends no WM_DISPLAYCHANGE of its own: the demo host watches
  # the monitors and tells the plug-in, as Windows does.
  same "the demo host noticed each of the four monitor changes by itself" \
    "4" "$(grep -cE '^noticed [1-9]' "$monitors")"
  # The filters the session put on the second monitor, and where they
  # belong on the primary alone: each keeps its size and its share of the
  # room it has to move in, across (724 pixels on the second, 980 on the
  # primary) and down (568, 824).
  second='^("Noise Reduction"|"ぼかし"|"Crop"|"音声波形")='
  same "restored on one monitor, the primary's windows kept their places" \
    "$(places arranged-two "$monitors" | grep -vE "$second")" \
    "$(places restored-one "$monitors" | grep -vE "$second")"
  same "restored on one monitor, the second's windows came onto the primary at the same places within it" \
    '"Noise Reduction"=1 560 29 300 200
"ぼかし"=1 980 29 300 200
"Crop"=1 560 348 300 200
"音声波形"=1 980 348 300 200' "$(places restored-one "$monitors" | grep -E "$second")"
  ini=$demo/Quillorn-monitors.ini
  same "[Two monitors] holds the arrangement saved on one monitor, and as its variant the one saved on two" \
    "$(places restored-one "$monitors")
$(places arranged-two "$monitors")" "$(windows "Two monitors" "" "$ini"; windows "Two monitors" /1 "$ini")"
  same "each arrangement records its monitors: one, and two for the variant" \
    "1 *0,0,1280,1024,0,0,1280,1024
2 *0,0,1280,1024,0,0,1280,1024 1280,0,2304,768,1280,0,2304,768" \
    "$(setup "Two monitors" "" "$ini"; setup "Two monitors" /1 "$ini")"
  same "restored on two monitors again, every window is where it was on two" \
    "$(places arranged-two "$monitors")" "$(places restored-two-again "$monitors")"
  same "with Follow monitor changes, the second monitor switched off brought the one-monitor arrangement back by itself" \
    "$(places restored-one "$monitors")" "$(places followed-one "$monitors")"
  same "with Follow monitor changes, the second monitor switched on again brought the two-monitor arrangement back by itself" \
    "$(places arranged-two "$monitors")" "$(places followed-two "$monitors")"
  same "the plug-in loaded \"Two monitors\" twice from its menu and twice by itself, and nothing else" \
    "Two monitors
Two monitors
Two monitors
Two monitors" "$(sed -n 's/^debug //p' "$monitors")"
else
  bad "the two-monitor session left no log ($monitors) or no workspace file ($demo/Quillorn-monitors.ini)"
fi
for log in "${previews[@]}"; do
  [ -s "$log" ] || bad "the session of the Manage dialog's picture left no log ($log)"
done
[ -s "$dpi144" ] || bad "the session at 144 DPI left no log ($dpi144)"
same "no step check of any session failed" "" \
  "$(cat "$full" "$menus" "$monitors" "${previews[@]}" "$dpi144" 2>/dev/null | sed -n 's/^check failed //p')"

echo "== demo: screenshots"
screen=$(sed -n 's/^screen //p' "$full" 2>/dev/null | head -1)
shots=(arrangement-saved arrangement-scrambled arrangement-restored arrangement-auto-load
       monitors-two monitors-one monitors-two-again)
for lang in en ja; do
  for menu in file list workspace options; do shots+=("menu-$menu-$lang"); done
  shots+=("host-commands-$lang" "name-dialog-$lang" "manage-dialog-$lang" "rename-dialog-$lang")
  shots+=("manage-preview-$lang" "manage-preview-setup-$lang")
done
shots+=(title-dpi144 last-steps-dpi144)
for name in "${shots[@]}"; do
  png=$demo/$name.png
  wanted=$(cat "$full" "$menus" "${previews[@]}" "$dpi144" 2>/dev/null | sed -n "s/^shot $name \([0-9]*\) \([0-9]*\)$/\1 \2/p" | tail -1)
  case $name in
    arrangement-*) wanted=${screen:-?} ;;
    monitors-one) wanted="1280 1024" ;;
    monitors-*) wanted="2304 1024" ;;
  esac
  if [ ! -s "$png" ]; then
    bad "$name.png was taken"
    continue
  fi
  signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  chunk=$(od -An -c -j12 -N4 "$png" | tr -d ' \n')
  width=$((16#$(od -An -tx1 -j16 -N4 "$png" | tr -d ' \n')))
  height=$((16#$(od -An -tx1 -j20 -N4 "$png" | tr -d ' \n')))
  colours=$(identify -format '%k' "$png" 2>/dev/null || echo 0)
  if [ "$signature" != 89504e470d0a1a0a ] || [ "$chunk" != IHDR ]; then
    bad "$name.png is a PNG image (signature $signature, first chunk $chunk)"
  elif [ "$width $height" != "$wanted" ]; then
    bad "$name.png is $width x $height, not the $wanted the session asked for"
  elif [ "$colours" -lt 4 ]; then
    bad "$name.png shows something ($colours colours)"
  else
    ok "$name.png is a $width x $height PNG image"
  fi
done

echo "== demo: the package"
version=$(sed -n 's/^#define QUILLORN_VERSION "\([^"]*\)".*/\1/p' resources/version.h)
package=build/Quillorn-$version.zip
if [ -n "$version" ] && [ -f "$package" ]; then
  ok "scripts/build.sh made $package"
  same "the package holds the plug-in and the guide in English and Japanese" \
    "Quillorn.dll
README-en.txt
README-ja.txt" "$(unzip -Z1 "$package" | sort)"
  if unzip -p "$package" Quillorn.dll | cmp -s - build/Quillorn.dll; then
    ok "the packaged Quillorn.dll is the built one"
  else
    bad "the packaged Quillorn.dll differs from build/Quillorn.dll"
  fi
  topics_en=("Quillorn-<version>.zip" "32-bit" "plug-in folder" "Save　Workspace" "Open all"
             "Close all" "F1 to F12" "Auto load" "exactly" "Right-click" "Quillorn.ini"
             "topmost" "Opacity" "When something goes wrong" "Uninstalling"
             "Undo" "Manage workspaces")
  topics_ja=("Quillorn-<version>.zip" "32 ビット" "プラグインフォルダ" "現在の配置を保存" "すべて開く"
             "すべて閉じる" "F1～F12" "自動読込" "まったく同じ名前" "右クリック" "Quillorn.ini"
             "最前面" "不透明度" "うまくいかないとき" "アンインストール"
             "元に戻す" "配置の管理")
  # What each guide opens with: what is new in this very version.
  declare -A whats_new=([en]="# What's new in Quillorn $version" [ja]="# Quillorn $version の変更点")
  for lang in en ja; do
    text=$(unzip -p "$package" "README-$lang.txt")
    expected=$({ printf '\xef\xbb\xbf'; cat "docs/whats-new-$lang.md"; echo; cat "docs/guide-$lang.md"; } |
               sed 's/$/\r/')
    if [ "$text" == "$expected" ] && iconv -f UTF-8 -t UTF-8 <<<"$text" >/dev/null 2>&1; then
      ok "README-$lang.txt is docs/whats-new-$lang.md, then docs/guide-$lang.md, as UTF-8 with Windows line ends"
    else
      bad "README-$lang.txt is not docs/whats-new-$lang.md, a blank line and docs/guide-$lang.md as UTF-8 with a byte-order mark and CRLF"
    fi
    same "README-$lang.txt opens with what is new in $version" \
      "${whats_new[$lang]}" "$(head -1 <<<"$text" | sed $'s/^\xef\xbb\xbf//; s/\r$//')"
    declare -n topics=topics_$lang
    missing=()
    for topic in "${topics[@]}"; do grep -qF -- "$topic" <<<"$text" || missing+=("$topic"); done
    same "README-$lang.txt covers installing, the menus, saving, restoring, the shortcuts, Auto load, deleting, the INI file, troubles, uninstalling, Undo and Manage workspaces" \
      "" "${missing[*]}"
    unset -n topics
  done
else
  bad "scripts/build.sh made no $package"
fi

echo "demo: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
