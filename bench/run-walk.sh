#!/usr/bin/env bash
# Times the folder command on a generated tree of 10,000 folders and 100,000 files against
# `find DIR -type f | wc -l` on the same tree, and prints the ratio.
#   bench/run-walk.sh [BUILD_DIR]   (default build-bench, configured as Release)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-bench}
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSSILINE_TESTS=OFF >/dev/null
fi
cmake --build "$build_dir" --target bench_walk >/dev/null
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
"$build_dir/bin/bench_walk" --generate "$tree/tree" 10000 10
"$build_dir/bin/bench_walk" "$tree/tree"
