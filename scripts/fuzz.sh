#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while on
# a copy of its committed seed corpus, as many at once as there are cores.
# Skipped where clang is missing.
#
# The run takes a fixed budget however many targets there are:
# QV_FUZZ_BUDGET seconds of fuzzing in all (default 240) are shared among
# the targets by weight (a target's own SECONDS, else 30), each getting at
# least QV_FUZZ_FLOOR seconds (default 10). QV_FUZZ_SECONDS gives every
# target that time instead.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++-14 >/dev/null 2>&1; then
  echo "fuzz: clang++-14 not found, fuzz targets skipped"
  exit 0
fi

# One clang tree, configured once and built again on later runs.
build=build-fuzz
if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQV_FUZZ=ON -DQV_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target fuzzers -j "$(nproc)"

[ -f "$build/fuzzers.txt" ] || { echo "fuzz: no fuzz targets"; exit 0; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
root=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name corpus seconds, one target a line
awk -v budget="${QV_FUZZ_BUDGET:-240}" -v floor="${QV_FUZZ_FLOOR:-10}" -v fixed="${QV_FUZZ_SECONDS:-}" '
  BEGIN { n = 0 }
  NF >= 2 { name[n] = $1; corpus[n] = $2; weight[n] = ($3 != "" ? $3 : 30); total += weight[n]; n++ }
  END {
    for (i = 0; i < n; i++) {
      seconds = fixed != "" ? fixed : int(budget * weight[i] / total)
      if (fixed == "" && seconds < floor) seconds = floor
      print name[i], corpus[i], seconds
    }
  }' "$build/fuzzers.txt" >"$work/plan"

# Runs one target; its log and, when it fails, a FAILED mark stay in $work.
fuzz() {
  local name=$1 corpus=$2 seconds=$3
  mkdir -p "$work/$name"
  if ! (cd "$work" && "$root/$build/bin/$name" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$work/$name-" "$work/$name" "$corpus" >"$work/$name.log" 2>&1); then
    touch "$work/$name.FAILED"
  fi
}

while read -r name corpus seconds; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  echo "fuzz: $name for ${seconds}s"
  fuzz "$name" "$corpus" "$seconds" &
done <"$work/plan"
wait

status=0
while read -r name corpus seconds; do
  if [ -f "$work/$name.FAILED" ]; then
    tail -n 60 "$work/$name.log"
    mkdir -p "$build/crashes" && cp "$work/$name"-* "$build/crashes/" 2>/dev/null || true
    echo "fuzz: $name FAILED (inputs kept in $build/crashes)"
    status=1
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$work/$name.log" | sed "s/^/fuzz: $name /"
  fi
done <"$work/plan"
exit $status
