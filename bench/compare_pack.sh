#!/usr/bin/env bash
# Packs and unpacks generated small files with the PKZIP and PKUNZIP stand-ins and with plain zip
# and unzip, as whole processes, in interleaved pairs (ours, then the peer's, again and again), and
# prints the median of each, one line a row:
#
#   pack-1000 ratio 1.42 (ours 31.0 ms, peer 21.8 ms)
#
# Rows: pack and extract of 10, 1,000 and 60,000 files (SIZES="10 1000" chooses). Our side is the
# stand-in as Pelicrate runs it for tagged files: `PKZIP -a D:\OUT\X @list` (the list one name a
# line, CR LF), `PKUNZIP -en D:\X.ZIP D:\EXT`; the peer's `zip -X -D OUT.ZIP -@ <names` and
# `unzip X.ZIP -d DIR`. Run after `make build` (or `make bench`); BIN=dir times another build's
# stand-ins, RUNS=n sets the pairs of the small rows (60,000 files: a fifth of them, at least 3).
set -euo pipefail
bin="${BIN:-$(cd "$(dirname "$0")/.." && pwd)/build/bin}"
runs="${RUNS:-21}"
sizes="${SIZES:-10 1000 60000}"
for tool in zip unzip; do
  command -v "$tool" >/dev/null || { echo "compare_pack: $tool is not installed" >&2; exit 1; }
done
[ -x "$bin/pkzip" ] && [ -x "$bin/pkunzip" ] || { echo "compare_pack: no stand-ins in $bin (make build)" >&2; exit 1; }
zip_tool="$(command -v zip)"
unzip_tool="$(command -v unzip)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Milliseconds a command takes (wall clock), its output dropped.
elapsed() {
  local start end
  start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 </dev/null || { echo "compare_pack: failed: $*" >&2; exit 1; }
  end=$EPOCHREALTIME
  echo $(( (${end/./} - ${start/./}) ))
}
elapsed_in() {  # the same with standard input from a file
  local input=$1 start end
  shift
  start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 <"$input" || { echo "compare_pack: failed: $*" >&2; exit 1; }
  end=$EPOCHREALTIME
  echo $(( (${end/./} - ${start/./}) ))
}

median() {  # microseconds in, the median in milliseconds out
  sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'
}

row() {  # name, file of our times, file of the peer's
  local ours peer
  ours=$(median <"$2")
  peer=$(median <"$3")
  awk -v n="$1" -v a="$ours" -v b="$peer" 'BEGIN { printf "%s ratio %.2f (ours %s ms, peer %s ms)\n", n, a / b, a, b }'
}

for n in $sizes; do
  w="$work/$n"
  mkdir -p "$w/C/LEFT" "$w/C/PL" "$w/D/OUT" "$w/PEER"
  (
    cd "$w/C/LEFT"
    for ((i = 1; i <= n; ++i)); do
      printf 'small file %05d of the pack benchmark, a line of words to compress %d %d\n' "$i" "$i" "$i" >"$(printf 'F%07d.TXT' "$i")"
    done
  )
  (cd "$w/C/LEFT" && ls) >"$w/names.txt"
  sed 's/$/\r/' "$w/names.txt" >"$w/C/PL/LIST.TXT"
  pairs=$runs
  if ((n >= 10000)); then pairs=$((runs / 5 < 3 ? 3 : runs / 5)); fi
  export PL44_DRIVES="C=$w/C;D=$w/D"
  : >"$w/pack.ours"; : >"$w/pack.peer"; : >"$w/unpack.ours"; : >"$w/unpack.peer"
  for ((k = 0; k <= pairs; ++k)); do
    rm -f "$w"/D/OUT/* "$w/PEER/OUT.ZIP"
    t1=$(cd "$w/C/LEFT" && elapsed "$bin/pkzip" -a 'D:\OUT\X' '@C:\PL\LIST.TXT')
    t2=$(cd "$w/C/LEFT" && elapsed_in "$w/names.txt" "$zip_tool" -X -D "$w/PEER/OUT.ZIP" -@)
    # The first pair warms the caches and is not counted.
    if ((k > 0)); then echo "$t1" >>"$w/pack.ours"; echo "$t2" >>"$w/pack.peer"; fi
  done
  cp "$w/PEER/OUT.ZIP" "$w/D/X.ZIP"
  for ((k = 0; k <= pairs; ++k)); do
    rm -rf "$w/D/EXT" "$w/PEER/EXT"
    mkdir "$w/D/EXT" "$w/PEER/EXT"
    t1=$(cd "$w/C/LEFT" && elapsed "$bin/pkunzip" -en 'D:\X.ZIP' 'D:\EXT')
    t2=$(cd "$w/C/LEFT" && elapsed "$unzip_tool" "$w/D/X.ZIP" -d "$w/PEER/EXT")
    if ((k > 0)); then echo "$t1" >>"$w/unpack.ours"; echo "$t2" >>"$w/unpack.peer"; fi
  done
  [ "$(ls "$w/D/EXT" | wc -l)" -eq "$n" ] || { echo "compare_pack: PKUNZIP did not unpack $n files" >&2; exit 1; }
  row "pack-$n" "$w/pack.ours" "$w/pack.peer"
  row "extract-$n" "$w/unpack.ours" "$w/unpack.peer"
  rm -rf "$w"
done
