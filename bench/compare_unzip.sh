#!/usr/bin/env bash
# Times read_archive_dir against `unzip -l` on the same 800-member ZIP, as whole processes (median of
# many runs, hyperfine); also the same archive with its sizes in data descriptors, after a script
# stub (cat stub x.zip) and inside a program stub of a size no fixed offset knows. Run after
# `make bench`; prints hyperfine's figures. TOOL=path times another build of read_archive_dir.
set -euo pipefail
tool="${TOOL:-$(cd "$(dirname "$0")/.." && pwd)/build/bench/read_archive_dir}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir SRC
for i in $(seq -w 1 800); do echo "member $i of the benchmark archive, $i $i $i" > "SRC/FILE$i.TXT"; done
zip -q -D -r big800.zip SRC
zip -q -D -r -fd big800-descriptors.zip SRC
{ printf '#!/bin/sh\nexit 1\n'; head -c 500 /dev/zero; cat big800.zip; } > big800-script.zip
{ printf 'MZ'; head -c 39998 /dev/zero; cat big800.zip; } > big800-sfx.exe
# unzip exits with 1 after warning of the bytes before an archive: -i keeps timing it.
# Extra arguments go to hyperfine (for example --export-json FILE, which holds the medians).
hyperfine -N -i --warmup 20 --runs "${RUNS:-300}" "$@" \
  'unzip -l big800.zip' "$tool --rows --limit 800 big800.zip" "$tool --rows --limit 800 big800-descriptors.zip" \
  'unzip -l big800-script.zip' "$tool --rows --limit 800 big800-script.zip" \
  "$tool --rows --limit 800 big800-sfx.exe"
