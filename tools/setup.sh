#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Pelicrate need and that this
# machine lacks. `make run`, `make test` and `make build` call it first; with nothing missing it
# only asks dpkg once and is silent.
#
#   as root              apt-get installs what is missing
#   otherwise, sudo      the same through sudo (it may ask for your password)
#   neither              prints the one command to run, and stops with status 1
#
# PL44_SETUP=skip leaves the packages alone (for a machine that gets them some other way).
set -uo pipefail

# What each package is for: the build (compiler, CMake, Ninja, ncursesw, zlib, GoogleTest, Google Benchmark),
# the tests (tmux for the end-to-end tests, attr for the attribute tests, clang and its runtime for
# `make fuzz`), and the Linux tools the stand-ins run (Info-ZIP, arc, unar/lsar, lhasa, less as the
# default pager, ClamAV's clamscan for SCAN).
packages=(
  g++ make cmake ninja-build libncurses-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  tmux attr clang libclang-rt-14-dev
  zip unzip arc unar lhasa less clamav
)

if [ "${PL44_SETUP:-}" = skip ]; then exit 0; fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "setup: not a Debian system (no dpkg-query); make sure these are installed: ${packages[*]}" >&2
  exit 0
fi

# One dpkg query for all of them; a package dpkg has never heard of prints nothing and counts as missing.
declare -A installed=()
while read -r name status; do
  [ "$status" = ii ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
((${#missing[@]})) || exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && { [ -t 0 ] || sudo -n true 2>/dev/null; }; then
  sudo=(sudo)
else
  echo "setup: these Debian packages are missing: ${missing[*]}" >&2
  echo "setup: install them as root with this command, then run make again:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing the missing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Install from the package lists at hand first; refresh them only when that fails (a fresh machine
# has none, or they are out of date).
if ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1; then
  if ! "${sudo[@]}" apt-get update -qq >/dev/null 2>&1 ||
     ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "setup: apt-get could not install ${missing[*]}: is the Debian package archive reachable" \
         "(network, proxy, /etc/apt/sources.list)? Install them, then run make again." >&2
    exit 1
  fi
fi
