#!/bin/bash
# Saves into and loads from generated hostile workspace files
# (tests/hostile_ini.h) through the plug-in and through the per-key profile
# calls alone, in English (code page 1252) and in Japanese (code page 932),
# and reports every file on which the two differ or the plug-in faults.
#
#   scripts/fuzz.sh [--seed S] [--count N] [--jobs J] [--dll PATH]
#
# Files S to S+N-1 (default 1000 and 1000), split over J parts (default 6),
# each part run in both locales at once, every run a Wine process in a
# virtual display of its own. Prints each differing seed with its first
# difference (a crash names the seed it stopped on) and ends with
#   fuzz: N files, M differ
# M counting the seeds that differ in either locale. Logs go to
# build/fuzz/S-N/.
# --dll runs another build of the plug-in (a Linux path), e.g. an earlier
# commit's, to see what the files find in it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seed=1000 count=1000 jobs=6 dll=build/Quillorn.dll
while (($#)); do
  case $1 in
    --seed) seed=$2; shift 2 ;;
    --count) count=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --dll) dll=$2; shift 2 ;;
    *) echo "fuzz.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

scripts/locales.sh en_US ja_JP
scripts/build.sh >/dev/null
. scripts/wine-prefix.sh "$root/build/wineprefix"

logs="$root/build/fuzz/$seed-$count"
rm -rf "$logs"
mkdir -p "$logs/bin"
# A copy of the build, which a later build cannot change under a long run.
cp build/quillorn_tests.exe "$logs/bin/"
cp "$dll" "$logs/bin/Quillorn.dll"
per=$(((count + jobs - 1) / jobs))
# Display numbers of their own, away from those xvfb-run -a hands out.
display=$((400 + $$ % 200 * 20))
pids=()
for ((j = 0; j < jobs; j++)); do
  start=$((seed + j * per))
  n=$((count - j * per < per ? count - j * per : per))
  ((n > 0)) || continue
  for locale in en_US ja_JP; do
    display=$((display + 1))
    # One Wine server serves all the processes of a prefix, and would be
    # the bottleneck of many: a linked copy of the prefix for every four.
    prefix="$logs/prefix-$((${#pids[@]} / 4))"
    [ -d "$prefix" ] || cp -al "$WINEPREFIX" "$prefix"
    WINEPREFIX=$prefix LANG=$locale.UTF-8 LC_ALL=$locale.UTF-8 QUILLORN_FUZZ_SEED=$start QUILLORN_FUZZ_COUNT=$n \
      timeout -k 10 36000 xvfb-run -n $display -s "-screen 0 1280x1024x24" \
      wine "$logs/bin/quillorn_tests.exe" --gtest_filter='Seeds/HostileFiles.*' --test_timeout=0 \
      >"$logs/$start-$locale.log" 2>&1 &
    pids+=($!)
  done
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
rm -rf "$logs"/prefix-*

files=0
differing=$(mktemp)
trap 'rm -f "$differing"' EXIT
for log in "$logs"/*.log; do
  tr -d '\r' <"$log" >"$log.txt"
  # Each differing seed, with its difference up to the test's own report.
  awk '/^fuzz-differs /{show=1; print; next}
       show && (/^fuzz-/ || /Failure$/ || /^\[ *[A-Z]+ *\]/){show=0}
       show{print "    " $0}' "$log.txt"
  awk '/^fuzz-differs /{print $2}' "$log.txt" >>"$differing"
  # A run that stopped before its last file names the seed it was on.
  if grep -q '^\[  CRASH   \]\|^\[ TIMEOUT  \]' "$log.txt" ||
     ! grep -q '^\[==========\] .* ran\.' "$log.txt"; then
    last=$(awk '/^fuzz-seed /{s=$2} END{print s}' "$log.txt")
    echo "fuzz-differs ${last:-?} (the run in $(basename "$log" .log) stopped there)"
    echo "${last:-?}" >>"$differing"
  fi
  if [[ $log == *en_US.log ]]; then
    files=$((files + $(awk '/^fuzz-files /{n += $2} END{print n + 0}' "$log.txt")))
  fi
done
echo "fuzz: $files files, $(sort -u "$differing" | grep -c . || true) differ"
