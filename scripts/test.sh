#!/bin/bash
# Builds the plug-in and the tests, then runs the tests under Wine in a
# virtual display twice: in English (code page 1252) and in Japanese (code
# page 932, UI language 1041). The tests of texts shown in a Japanese UI
# on a Western system (*JapaneseOn1252*) run a third time, in Japanese on
# code page 1252: on a full run, or when the filter names them. Wine takes
# the UI language from LC_MESSAGES and the code page from LC_CTYPE, and
# does not let a thread choose another UI language for the resources.
# Extra arguments go to the test executable,
# e.g. scripts/test.sh --gtest_filter='Exit.*', or --test_timeout=SECONDS
# (per test, default 300: a test that runs longer ends its run, named in the
# log). Every limit here and there only ends a run that is stuck: none is
# near what a run takes on a busy machine, so none decides a result. The
# tests that need two monitors (TwoMonitors*) run a third time, in English,
# on a real X display with two (scripts/two-monitors.sh), which Xvfb cannot
# give: on a full run, or when the filter names them. The tests at 144 DPI
# (*Dpi144*) run again, in English, in a Wine prefix set to 144 DPI. Logs and XML results
# go to build/test-results/. Ends with one line "tests: N passed, M failed"
# over all runs; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/locales.sh en_US ja_JP
scripts/build.sh

# The earlier version, 1.0.0, whose saves the tests of files it shares with
# this one make: its DLL built once from its commit into build/earlier/.
# Where the clone does not hold that commit, those tests skip and say so.
earlier_commit=fef9b64
if git -C "$root" cat-file -e "$earlier_commit^{commit}" 2>/dev/null; then
  if [ ! -f build/earlier/Quillorn.dll ]; then
    echo "test.sh: building the earlier version ($earlier_commit) into build/earlier"
    rm -rf build/earlier-src build/earlier
    mkdir -p build/earlier-src
    git -C "$root" archive "$earlier_commit" | tar -x -C build/earlier-src
    cmake -S build/earlier-src -B build/earlier -DCMAKE_TOOLCHAIN_FILE="$root/build/earlier-src/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DQUILLORN_TESTS=OFF >/dev/null
    cmake --build build/earlier -j"$(nproc)" >/dev/null
  fi
  # Its Windows path through the prefix's Z: drive, the root.
  earlier_dll="$root/build/earlier/Quillorn.dll"
  export QUILLORN_EARLIER_DLL="Z:${earlier_dll//\//\\}"
else
  echo "test.sh: commit $earlier_commit is not in this clone: the tests of the earlier version's saves skip"
  unset QUILLORN_EARLIER_DLL
fi

. scripts/wine-prefix.sh "$root/build/wineprefix"

passed=0
failed=0
status=0
results="$root/build/test-results"
mkdir -p "$results"

# One run of the whole executable in one locale (or with the locale
# variables `locales` names): one Wine process, inside a fresh virtual
# display (or on the display `display` names), with a time limit so that a
# Wine that never exits cannot hang the run (a stuck test is ended sooner,
# by its own limit). A whole run takes a minute or two, a few on a busy
# machine.
display=()
locales=()
run_tests() {
  local label=$1 locale=$2
  shift 2
  local settings=(LANG="$locale" LC_ALL="$locale")
  ((${#locales[@]})) && settings=("${locales[@]}")
  local xml="$results/$label.xml" log="$results/$label.log"
  rm -f "$xml"
  echo "== tests in $label ($locale)"
  local rc
  set +e
  local on_display=(xvfb-run -a -s "-screen 0 1280x1024x24")
  ((${#display[@]})) && on_display=("${display[@]}")
  env -u LC_ALL "${settings[@]}" timeout -k 10 3600 \
    "${on_display[@]}" \
    sh -c 'exe=$1 xml=$2; shift 2
           wine "$exe" "--gtest_output=xml:$xml" "$@"; rc=$?
           wineserver -w; exit $rc' \
    sh build/quillorn_tests.exe "build/test-results/$label.xml" "$@" \
    2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  set -e
  local ok=0 failures=0
  if [ -f "$xml" ]; then
    local head tests disabled skipped
    head=$(grep -m1 '<testsuites' "$xml")
    tests=$(sed -n 's/.* tests="\([0-9]*\)".*/\1/p' <<<"$head")
    failures=$(sed -n 's/.* failures="\([0-9]*\)".*/\1/p' <<<"$head")
    disabled=$(sed -n 's/.* disabled="\([0-9]*\)".*/\1/p' <<<"$head")
    skipped=$(grep -c '<skipped' "$xml" || true)
    ok=$((tests - failures - disabled - skipped))
  else
    # No result file: the run was cut short. Count what the log shows.
    ok=$(grep -c '^\[       OK \]' "$log" || true)
    failures=$(grep -cE '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log" || true)
  fi
  if ((ok < 0)); then ok=0; fi
  passed=$((passed + ok))
  failed=$((failed + failures))
  if [ "$rc" -ne 0 ] && { [ ! -f "$xml" ] || [ "$failures" -eq 0 ]; }; then
    # A crash, a test that ran too long, or a killed run.
    echo "test.sh: the $label run ended with status $rc before finishing"
    failed=$((failed + 1))
  fi
  [ "$rc" -eq 0 ] || status=1
}

if [ $# -eq 0 ]; then
  run_tests english en_US.UTF-8 --gtest_filter='-*TwoMonitors*'
  run_tests japanese ja_JP.UTF-8 --gtest_filter='-*TwoMonitors*'
  two_monitor_args=(--gtest_filter='*TwoMonitors*')
  mixed_args=(--gtest_filter='*JapaneseOn1252*')
else
  run_tests english en_US.UTF-8 "$@"
  run_tests japanese ja_JP.UTF-8 "$@"
  two_monitor_args=()
  [[ "$*" == *TwoMonitors* ]] && two_monitor_args=("$@")
  mixed_args=()
  [[ "$*" == *JapaneseOn1252* ]] && mixed_args=("$@")
fi

# Japanese texts on a Western system: UI language 1041, code page 1252.
if ((${#mixed_args[@]})); then
  locales=(LANG=en_US.UTF-8 LC_CTYPE=en_US.UTF-8 LC_MESSAGES=ja_JP.UTF-8)
  run_tests japanese-on-1252 ja_JP.UTF-8 "${mixed_args[@]}"
  locales=()
fi

# The two-monitor run: the tests switch the second monitor off and on
# through the helper that QUILLORN_MONITORS names, and fail rather than skip
# when they cannot.
if ((${#two_monitor_args[@]})); then
  xdir="$root/build/two-monitors"
  scripts/two-monitors.sh stop "$xdir"
  trap 'scripts/two-monitors.sh stop "$xdir"' EXIT
  if scripts/two-monitors.sh start "$xdir"; then
    # The helper's Windows path through the prefix's Z: drive, the root. (Not
    # winepath: a Wine program started here, without the display, would
    # leave the session's desktop without one.)
    helper="$root/scripts/two-monitors.sh"
    display=(env DISPLAY="$(cat "$xdir/display")" QUILLORN_REQUIRE_MONITORS=1
             QUILLORN_MONITORS="Z:${helper//\//\\}")
    run_tests two-monitors en_US.UTF-8 "${two_monitor_args[@]}"
    display=()
  else
    echo "test.sh: the two-monitor display did not start (build/two-monitors/xorg.log)"
    failed=$((failed + 1))
    status=1
  fi
  scripts/two-monitors.sh stop "$xdir"
fi

# The tests at 144 DPI (*Dpi144*), in English, in a Wine prefix of their
# own whose LogPixels is 144: on a full run, or when the filter names them.
# Wine reads LogPixels when its server starts, so the prefix is made and
# its server ended before the run. Elsewhere these tests skip.
dpi_args=()
if [ $# -eq 0 ]; then dpi_args=(--gtest_filter='*Dpi144*'); fi
[[ "$*" == *Dpi144* ]] && dpi_args=("$@")
if ((${#dpi_args[@]})); then
  main_prefix=$WINEPREFIX
  . scripts/wine-prefix.sh "$root/build/wineprefix-dpi144"
  if [ ! -f "$WINEPREFIX/.quillorn-dpi144" ]; then
    LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 wine reg add 'HKCU\Control Panel\Desktop' \
      /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.quillorn-dpi144"
  fi
  run_tests dpi144 en_US.UTF-8 "${dpi_args[@]}"
  export WINEPREFIX=$main_prefix
fi

# A check script, on a full run only; it ends with "NAME: N passed, M
# failed", which counts into the total.
run_check() {
  local name=$1 script=$2
  [ -x "$script" ] || return 0
  set +e
  "$script" | tee "$results/$name.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  set -e
  local counts
  counts=$(sed -n "s/^$name: \([0-9]*\) passed, \([0-9]*\) failed\$/\1 \2/p" "$results/$name.log")
  if [ -n "$counts" ]; then
    passed=$((passed + ${counts% *}))
    failed=$((failed + ${counts#* }))
  else
    failed=$((failed + 1))
  fi
}

# The demo host's scripted session and the package; the texts users read
# against the resources.
if [ $# -eq 0 ]; then
  run_check demo tests/demo_check.sh
  run_check docs tests/docs_check.sh
fi

echo "tests: $passed passed, $failed failed"
exit $status
