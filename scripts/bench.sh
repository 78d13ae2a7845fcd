#!/bin/bash
# Builds the plug-in and the benchmark, then times the workspace operations
# under Wine in a virtual display, in English (code page 1252), with the
# project's Wine prefix (as scripts/test.sh sets it up). For N filter
# windows and S sections of N keys, each in {10, 100, 1000}, one Wine
# process per combination; a run over the time limit ends its combination,
# and the figures it did not reach are shown as not measured.
#
#   scripts/bench.sh [--dll PATH] [--runs R] [--limit SECONDS] [--only-100]
#
# --only-100 times S=N=100 alone, the combination most last lines report
# (the others then read not measured).
# --dll times another build of the plug-in (a Linux path), e.g. an earlier
# commit's; by default the one just built. Prints the table and how each
# figure grows, and ends with fifteen lines:
#   load S=100 N=100: ratio X
#   save S=100 N=100: ratio X
#   save S=100 N=1000: ratio X
#   manage S=2000: ratio X
#   start S=2000 N=10: ratio X
#   start S=2000 N=100: ratio X
#   keep on screen S=100 N=100: ratio X
#   load-in-place S=100 N=100: ratio X
#   gather S=100 N=100: ratio X
#   load on its own setup S=100 N=100: ratio X
#   load carried to other monitors S=100 N=100: ratio X
#   save keeping a variant S=100 N=100: ratio X
#   load against the least calls S=100 N=100: ratio X
#   gather against the least calls S=100 N=100: ratio X
#   check at File menu opening S=100 N=100: ratio X
# X being the median ratio of that run to the bare platform work, all on a
# workspace file older than two seconds; manage the larger of two ratios
# at S=2000 N=10: opening and closing Manage workspaces against the same
# dialog with its list filled once with the same rows, and its Move down
# against one fill of a list box with them. Those, and start (plugin_init)
# against one read of the section list, are timed at S=2000 with N=10 and
# N=100 in a Wine process of their own, unless --only-100 (the start lines
# give both: the read grows with N, what start adds to it does not); keep
# on screen is a load with Keep windows on screen against the same load
# without it, load-in-place a load
# into windows that are already as the workspace says, gather Gather windows
# with every window out of reach against the same moves made one by one;
# the last three: a load of a section with the setup line of today's
# monitors against the same load without it, a load carried over from a
# larger monitor against today's load of lines that put the windows there,
# and a save over another setup's arrangement, which keeps it as a variant,
# against the bare write of the section it leaves; the last two: the full
# load and the gather against the least calls, the same moves with
# SWP_NOSIZE or SWP_NOMOVE where the size or the position stays and none
# for a window in place (the loads' and the gather's rows give them as a
# second baseline, least_ms);
# the check is what the
# File menu's opening spends comparing the workspace in use with the windows
# (for Update workspace's caption), all in place, against the load command
# into the same windows.
# The raw rows are kept in build/bench-results.tsv.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

dll="" runs=7 limit=60 sizes="10 100 1000"
while (($#)); do
  case $1 in
    --dll) dll=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    --only-100) sizes=100; shift ;;
    *) echo "bench.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

scripts/locales.sh en_US
scripts/build.sh >/dev/null

. scripts/wine-prefix.sh "$root/build/wineprefix"
export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8

label=current
dll_args=()
if [ -n "$dll" ]; then
  [ -f "$dll" ] || { echo "bench.sh: no file $dll" >&2; exit 2; }
  dll_args=(--dll "$(winepath -w "$(readlink -f "$dll")" 2>/dev/null)")
  label=$(basename "$(dirname "$(readlink -f "$dll")")")
  # That Wine session has no display: the runs must not join it.
  wineserver -w
fi

results="$root/build/bench-results.tsv"
: >"$results"
echo "bench.sh: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(wine --version)"
echo "bench.sh: timing $label, $runs runs a figure, $limit s at most a run"

# One virtual display for all combinations; one Wine process each, so a
# combination ended by the time limit takes no other with it.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  exe=$1 runs=$2 limit=$3 label=$4 results=$5 sizes=$6; shift 6
  temp=$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d "\r")
  temp_unix=$(winepath -u "$temp" 2>/dev/null)
  for n in $sizes; do
    for s in $sizes; do
      before=$(ls -d "$temp_unix"/qsim-* 2>/dev/null || true)
      set +e
      wine "$exe" --s $s --n $n --runs $runs --limit $limit --label "$label" "$@" \
        2>/dev/null | tr -d "\r" | tee -a "$results" | grep -v "^row" >&2
      rc=${PIPESTATUS[0]}
      set -e
      if [ "$rc" -ne 0 ]; then
        # Ended by the time limit: its host could not clean up.
        for d in "$temp_unix"/qsim-*; do
          [ -d "$d" ] && ! grep -qxF "$d" <<<"$before" && rm -rf "$d"
        done
      fi
      wineserver -w
    done
  done
' bash build/quillorn_bench.exe "$runs" "$limit" "$label" "$results" "$sizes" "${dll_args[@]}" \
  2> >(grep -v "^X connection" >&2)

# Manage workspaces and start with many workspaces.
if [ "$sizes" != 100 ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    exe=$1 runs=$2 limit=$3 label=$4 results=$5; shift 5
    temp=$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d "\r")
    temp_unix=$(winepath -u "$temp" 2>/dev/null)
    before=$(ls -d "$temp_unix"/qsim-* 2>/dev/null || true)
    set +e
    wine "$exe" --manage 1 --s 2000 --n 10,100 --runs $runs --limit $limit --label "$label" "$@" \
      2>/dev/null | tr -d "\r" | tee -a "$results" | grep -v "^row" >&2
    if [ "${PIPESTATUS[0]}" -ne 0 ]; then
      for d in "$temp_unix"/qsim-*; do
        [ -d "$d" ] && ! grep -qxF "$d" <<<"$before" && rm -rf "$d"
      done
    fi
    wineserver -w
  ' bash build/quillorn_bench.exe "$runs" "$limit" "$label" "$results" "${dll_args[@]}" \
    2> >(grep -v "^X connection" >&2)
fi

figures="init load_old load_fresh autoload_old inplace_old inplace_fresh tenth_old tenth_fresh"
figures="$figures save_old save_fresh move undo_move undo_rename keep_old gather"
figures="$figures setup_same setup_mapped save_variant check_old check_fresh"

echo
echo "Median milliseconds of the plug-in (dll), of the bare platform work"
echo "(bare) and, for loads and the gather, of the least calls (least) in the"
echo "same runs, and the medians of the per-run ratios to each:"
printf "%-6s %-5s %-13s %5s %11s %11s %8s %11s %8s\n" S N figure runs dll_ms bare_ms ratio \
  least_ms ratio
for n in $sizes; do
  for s in $sizes; do
    for f in $figures; do
      row=$(awk -F'\t' -v s=$s -v n=$n -v f=$f '$1=="row" && $3==s && $4==n && $5==f' "$results")
      if [ -n "$row" ]; then
        awk -F'\t' '{printf "%-6s %-5s %-13s %5s %11.2f %11.2f %8.2f", $3, $4, $5, $6, $7, $8, $9
                     if (NF >= 11) printf " %11.2f %8.2f", $10, $11
                     printf "\n"}' <<<"$row"
      else
        printf "%-6s %-5s %-13s %5s %11s %11s %8s\n" $s $n $f - "not measured" "" ""
      fi
    done
  done
done

# Growth: the plug-in's time at ten times the sections (same N), and at ten
# times the windows (same S). Linear growth in the file's size is 10x.
echo
echo "Growth of the plug-in's time for ten times S (same N) and ten times N (same S):"
printf "%-13s %-22s %s\n" figure "S 10->100->1000" "N 10->100->1000"
for f in $figures; do
  awk -F'\t' -v f=$f '
    $1=="row" && $5==f { t[$3 "," $4] = $7 }
    END {
      sg = ""; ng = "";
      for (n = 10; n <= 1000; n *= 10) {
        a = t["10," n]; b = t["100," n]; c = t["1000," n];
        sg = sg sprintf("N=%d: %s %s  ", n, (a && b) ? sprintf("x%.1f", b / a) : "-", (b && c) ? sprintf("x%.1f", c / b) : "-");
      }
      for (s = 10; s <= 1000; s *= 10) {
        a = t[s ",10"]; b = t[s ",100"]; c = t[s ",1000"];
        ng = ng sprintf("S=%d: %s %s  ", s, (a && b) ? sprintf("x%.1f", b / a) : "-", (b && c) ? sprintf("x%.1f", c / b) : "-");
      }
      printf "%-13s %s\n%-13s %s\n", f, sg, "", ng;
    }' "$results"
done

echo
echo "Manage workspaces and start at S=2000: milliseconds of the plug-in and"
echo "of the bare work, the median ratio (manage_open against the dialog"
echo "filled once, manage_down against one fill of the list, start against"
echo "one read of the section list):"
printf "%-6s %-5s %-13s %5s %11s %11s %8s\n" S N figure runs dll_ms bare_ms ratio
for n in 10 100; do
  for f in manage_open manage_down start; do
    row=$(awk -F'\t' -v n=$n -v f=$f '$1=="row" && $3==2000 && $4==n && $5==f' "$results")
    if [ -n "$row" ]; then
      awk -F'\t' '{printf "%-6s %-5s %-13s %5s %11.2f %11.2f %8.2f\n", $3, $4, $5, $6, $7, $8, $9}' <<<"$row"
    else
      printf "%-6s %-5s %-13s %5s %11s %11s %8s\n" 2000 $n $f - "not measured" "" ""
    fi
  done
done

echo
ratio() {
  awk -F'\t' -v f=$1 '$1=="row" && $3==100 && $4==100 && $5==f {print $9}' "$results"
}
load=$(ratio load_old)
save=$(ratio save_old)
in_place=$(ratio inplace_old)
echo "load S=100 N=100: ratio ${load:-not measured}"
echo "save S=100 N=100: ratio ${save:-not measured}"
save_1000=$(awk -F'\t' '$1=="row" && $3==100 && $4==1000 && $5=="save_old" {print $9}' "$results")
echo "save S=100 N=1000: ratio ${save_1000:-not measured}"
manage=$(awk -F'\t' '$1=="row" && $3==2000 && $4==10 && ($5=="manage_open" || $5=="manage_down") {
  n++; if ($9 > m) m = $9 } END { if (n == 2) print m }' "$results")
echo "manage S=2000: ratio ${manage:-not measured}"
for n in 10 100; do
  start=$(awk -F'\t' -v n=$n '$1=="row" && $3==2000 && $4==n && $5=="start" {print $9}' "$results")
  echo "start S=2000 N=$n: ratio ${start:-not measured}"
done
keep=$(ratio keep_old)
echo "keep on screen S=100 N=100: ratio ${keep:-not measured}"
echo "load-in-place S=100 N=100: ratio ${in_place:-not measured}"
gather=$(ratio gather)
echo "gather S=100 N=100: ratio ${gather:-not measured}"
same=$(ratio setup_same)
echo "load on its own setup S=100 N=100: ratio ${same:-not measured}"
mapped=$(ratio setup_mapped)
echo "load carried to other monitors S=100 N=100: ratio ${mapped:-not measured}"
variant=$(ratio save_variant)
echo "save keeping a variant S=100 N=100: ratio ${variant:-not measured}"
least_ratio() {
  awk -F'\t' -v f=$1 '$1=="row" && $3==100 && $4==100 && $5==f && NF >= 11 {print $11}' "$results"
}
load_least=$(least_ratio load_old)
echo "load against the least calls S=100 N=100: ratio ${load_least:-not measured}"
gather_least=$(least_ratio gather)
echo "gather against the least calls S=100 N=100: ratio ${gather_least:-not measured}"
check=$(ratio check_old)
echo "check at File menu opening S=100 N=100: ratio ${check:-not measured}"
