#!/usr/bin/env bash
# The scans side by side with their peers, as whole processes timed in interleaved pairs (medians,
# bench/tools/pair_timer), on generated data of 10, 1,000, 10,000 and 60,000 items:
#
#   first-frame     pl44 on a directory of that many files (File Limit raised) until its first frame
#                   is drawn, beside `mc -u` on the same directory (both on a pseudo-terminal; the
#                   frame is whole at the first quiet after pl44's totals, after mc's window title,
#                   since both draw a box while they read a large directory)
#   tree-scan       ScanDrive over that many directories, beside `find -type d`
#   find-plain      Ctrl-S among the plain files (the drive's tree logged), beside `find -name`
#   find-archives   Ctrl-S inside archives (every tenth file an archive), beside `find -name`
#
# One line per row and size: "ROW-NAME ratio X.XX (ours A ms, peer B ms)". A row whose peer is not
# installed says "peer not installed" and is skipped. Run after `make bench`. SIZES="10 1000" and
# RUNS=N change the sizes and the pairs per row; BUILD=dir takes another build.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${BUILD:-$here/../build}"
tools="$build/bench"
sizes="${SIZES:-10 1000 10000 60000}"
runs="${RUNS:-11}"
for t in pair_timer scan_tool; do
  [ -x "$tools/$t" ] || { echo "compare_scan: $tools/$t is missing: run make bench first" >&2; exit 2; }
done
[ -x "$build/bin/pl44" ] || { echo "compare_scan: $build/bin/pl44 is missing: run make bench first" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# ROW-NAME SIZE "A B RATIO" from pair_timer
report() {
  read -r ours peer ratio <<<"$3"
  printf '%s ratio %s (ours %s ms, peer %s ms)\n' "$1/$2" "$ratio" "$ours" "$peer"
}

have() { command -v "$1" >/dev/null 2>&1; }

for n in $sizes; do
  # first-frame: a copy of pl44 whose File Limit is 65,535; both start in the directory.
  if have mc; then
    d="$work/frame$n"
    mkdir -p "$d/BIN" "$d/WORK" "$d/HOME"
    "$tools/scan_tool" make-flat "$d/WORK" "$n"
    cp "$build/bin/pl44" "$d/BIN/pl44"
    "$tools/scan_tool" program "$d/BIN/pl44" 65535
    sleep 3  # a directory as most are: not changed in the last seconds (a read so close to a change is never reused)
    report first-frame "$n" "$(cd "$d/WORK" && HOME="$d/HOME" PL44_DRIVES="C=$d" PATH="$d/BIN:$PATH" \
      XDG_CACHE_HOME="$d/HOME/.cache" XDG_CONFIG_HOME="$d/HOME/.config" XDG_DATA_HOME="$d/HOME/.local" \
      "$tools/pair_timer" --runs "$runs" --pty 200 --marks "Total Files" $'\e]0;mc' -- "$d/BIN/pl44" -- mc -u "$d/WORK" "$d/WORK")"
  else
    echo "first-frame/$n peer not installed (mc)"
  fi

  if have find; then
    d="$work/tree$n"
    "$tools/scan_tool" make-tree "$d" "$n"
    report tree-scan "$n" "$("$tools/pair_timer" --runs "$runs" -- "$tools/scan_tool" tree "$d" -- find "$d" -type d)"

    d="$work/files$n"
    mkdir -p "$work/cache$n"
    "$tools/scan_tool" make-files "$d" "$n"
    "$tools/scan_tool" plain "$d" "$work/cache$n" MISSING.TXT  # writes the drive's log
    report find-plain "$n" "$("$tools/pair_timer" --runs "$runs" -- "$tools/scan_tool" plain "$d" "$work/cache$n" MISSING.TXT \
      -- find "$d" -name missing.txt)"

    d="$work/archives$n"
    mkdir -p "$work/acache$n"
    "$tools/scan_tool" make-files "$d" "$n" "$here/../tests/fixtures/archives"
    "$tools/scan_tool" archives "$d" "$work/acache$n" MISSING.TXT
    report find-archives "$n" "$("$tools/pair_timer" --runs "$runs" -- "$tools/scan_tool" archives "$d" "$work/acache$n" MISSING.TXT \
      -- find "$d" -name missing.txt)"
  else
    echo "tree-scan/$n peer not installed (find)"
  fi
done
