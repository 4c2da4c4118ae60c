#!/usr/bin/env bash
# Builds every deliverable into build/bin and runs the main job: the host
# draws each solid primitive with the modelling plug-in from an example script and lists
# what the drawing holds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

echo "Built into $build/bin:"
ls "$build/bin"

"$build/bin/qvad" --load formwright.qmx formwright/examples/primitives.scr
