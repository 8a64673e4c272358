#!/usr/bin/env bash
# Makes the seed corpus of each fuzz target in DIR/<target>/: the real archives of the test
# fixtures (Info-ZIP, arc, LZH levels 0 to 3), and the same archives inside program stubs at the offsets
# the self-extracting tests look at; for plcmd's line parser, command lines Pelicrate builds; for the
# tree log, small logs of one and of three levels.
set -euo pipefail
out="${1:?usage: make_seeds.sh DIR}"
fixtures="$(cd "$(dirname "$0")/../tests/fixtures/archives" && pwd)"
targets=(zip_reader_fuzz zip_central_fuzz lzh_reader_fuzz arc_reader_fuzz zip_sfx_fuzz lzh_sfx_fuzz pak_sfx_fuzz
         lzh_writer_fuzz)

stub() {  # stub LENGTH HEAD: HEAD, then zero bytes up to LENGTH
  printf '%s' "$2"
  head -c $(($1 - ${#2})) /dev/zero
}

for t in "${targets[@]}"; do
  mkdir -p "$out/$t"
  cp "$fixtures"/*.zip "$fixtures"/*.arc "$fixtures"/*.lzh "$fixtures"/*.exe "$out/$t/"
done
for offset in 2934 12784 15512 15198; do
  { stub "$offset" MZ; cat "$fixtures/plain.zip"; } > "$out/zip_sfx_fuzz/zip-at-$offset.exe"
  { stub "$offset" MZ; cat "$fixtures/streamed.zip"; } > "$out/zip_reader_fuzz/streamed-at-$offset.exe"
done
{ stub 700 MZ; cat "$fixtures/zip64-end.zip"; } > "$out/zip_central_fuzz/zip64-end-at-700.exe"
for offset in 1263 1260; do
  { printf '\xe9'; head -c $((offset - 1)) /dev/zero | tr '\0' '\220'; cat "$fixtures/plain.lzh"; } \
    > "$out/lzh_sfx_fuzz/lzh-at-$offset.com"
done
for offset in 1870 1871 1868 1913 2002 1295; do
  { stub "$offset" MZ; cat "$fixtures/plain.lzh"; } > "$out/lzh_sfx_fuzz/lzh-at-$offset.exe"
done
# Behind stubs of sizes no fixed offset knows (found by the search), with a false "-lh5-" before.
for offset in 1636 1702 22961; do
  { printf 'MZ xx-lh5- '; head -c $((offset - 11)) /dev/zero; cat "$fixtures/plain.lzh"; } \
    > "$out/lzh_sfx_fuzz/lzh-after-$offset.exe"
done
cp "$out/lzh_sfx_fuzz/lzh-at-1263.com" "$out/lzh_reader_fuzz/"
{ stub 8601 MZ; cat "$fixtures/plain.arc"; } > "$out/pak_sfx_fuzz/pak-at-8601.exe"
cp "$out/pak_sfx_fuzz/pak-at-8601.exe" "$out/arc_reader_fuzz/"
printf '\x1a\x00' > "$out/arc_reader_fuzz/empty.arc"

mkdir -p "$out/plcmd_line_fuzz"
n=0
while IFS= read -r line; do
  printf '%s' "$line" > "$out/plcmd_line_fuzz/line-$n"
  n=$((n + 1))
done <<'LINES'
/C PKZIP -a  -o D:\OUT\NEW @C:\PL\PL44RESP.$!$
PKZIP -vts DATA > DATA.VTS
PKUNZIP -C C:\LEFT\X.ZIP A.TXT | LIST /S
ARCA D:\OUT\NEW A.TXT B.TXT  /D
PAK E /WP /PATH /GPW X.PAK D:\OUT
SORT<IN.TXT>>LOG.TXT|MORE
ECHO a;b $(id) `id` && x "q"
C:\LEFT\\X.EXE -sPW
LINES

mkdir -p "$out/tree_log_fuzz"
rec() {  # rec NAME PARENT CHILD PREV NEXT: one 21-byte node record
  local name="$1"
  printf "\\x$(printf %02x ${#name})%s" "$name"
  head -c $((12 - ${#name})) /dev/zero
  for v in "$2" "$3" "$4" "$5"; do printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $((v >> 8)))"; done
}
printf '\x00\x00' > "$out/tree_log_fuzz/empty.log"
{ printf '\x01\x00'; rec WORK 0 0 0 0; } > "$out/tree_log_fuzz/one.log"
{ printf '\x04\x00'; rec DOS 0 0 0 2; rec WORK 0 3 1 0; rec SRC 2 4 0 0; rec OLD.1 3 0 0 0; } \
  > "$out/tree_log_fuzz/three-levels.log"
