#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest: test.sh [BUILD_DIR] [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${1:-build}
shift || true
bash scripts/build.sh "$build_dir" "$@"
cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
