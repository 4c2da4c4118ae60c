#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need; skips what is installed.
# "setup.sh bench" also installs what the benchmarks need besides the build: the load
# benchmark's tools (bench/server_load.sh), a second JSON library, fio and gnumeric.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libgit2-dev libuv1-dev libleveldb-dev libsqlite3-dev libpcre2-dev
  libhttp-parser-dev zlib1g-dev libssl-dev libjsoncpp-dev libmuparser-dev
  libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
  libminizip-dev
  # the spreadsheet stand-in reads .xlsx parts with libxml2 and .xls with libfreexl; the
  # data-link tests write their fixture workbooks with libxlsxwriter
  libxml2-dev libfreexl-dev libxlsxwriter-dev
  # ships NCollection_AliasedArray.hxx, which the modelling headers include
  libocct-visualization-dev
  # the DCL grammar is generated for the C target at build time
  antlr3 libantlr3c-dev
  # libFuzzer targets (scripts/fuzz.sh)
  clang-14 libclang-rt-14-dev
  # the tests ask git whether it agrees with the repositories the library writes
  git
  # the repository server demo of scripts/run.sh
  curl
)
if [ "${1:-}" = bench ]; then
  # the JSON benchmark's second peer, and the disk's sync rate next to the commit benchmark
  packages+=(wrk nginx-light rapidjson-dev fio)
  # the table benchmark's peer, ssconvert
  packages+=(gnumeric)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
