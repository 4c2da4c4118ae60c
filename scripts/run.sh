#!/usr/bin/env bash
# Builds every deliverable into build/bin and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

echo "Built into $build/bin:"
ls "$build/bin"
echo "The repository server cannot run yet: this job only builds the deliverables."
