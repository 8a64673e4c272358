#!/usr/bin/env bash
# Times read_archive_dir against `unzip -l` on the same 800-member ZIP, as whole processes (median of
# many runs, hyperfine). Run after `make bench`; prints hyperfine's figures.
set -euo pipefail
tool="$(cd "$(dirname "$0")/.." && pwd)/build/bench/read_archive_dir"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir SRC
for i in $(seq -w 1 800); do echo "member $i of the benchmark archive, $i $i $i" > "SRC/FILE$i.TXT"; done
zip -q -D -r big800.zip SRC
zip -q -D -r -fd big800-descriptors.zip SRC
# Extra arguments go to hyperfine (for example --export-json FILE, which holds the medians).
hyperfine -N --warmup 20 --runs "${RUNS:-300}" "$@" \
  'unzip -l big800.zip' "$tool --rows --limit 800 big800.zip" "$tool --rows --limit 800 big800-descriptors.zip"
