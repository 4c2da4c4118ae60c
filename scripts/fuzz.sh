#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while on
# a copy of its committed seed corpus. Skipped where clang is missing.
# QV_FUZZ_SECONDS sets the time per target (default 30, or the target's own).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++-14 >/dev/null 2>&1; then
  echo "fuzz: clang++-14 not found, fuzz targets skipped"
  exit 0
fi

build=build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV_FUZZ=ON -DQV_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzzers -j "$(nproc)"

[ -f "$build/fuzzers.txt" ] || { echo "fuzz: no fuzz targets"; exit 0; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
root=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
while read -r name corpus own; do
  [ -n "$name" ] || continue
  seconds=${QV_FUZZ_SECONDS:-${own:-30}}
  mkdir -p "$work/$name"
  echo "fuzz: $name for ${seconds}s"
  if ! (cd "$work" && "$root/$build/bin/$name" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$work/$name-" "$work/$name" "$corpus" 2>"$work/$name.log"); then
    tail -n 60 "$work/$name.log"
    mkdir -p "$build/crashes" && cp "$work/$name"-* "$build/crashes/" 2>/dev/null || true
    echo "fuzz: $name FAILED (inputs kept in $build/crashes)"
    status=1
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$work/$name.log" | sed "s/^/fuzz: $name /"
  fi
done <"$build/fuzzers.txt"
exit $status
