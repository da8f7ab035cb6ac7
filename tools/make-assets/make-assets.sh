#!/usr/bin/env bash
# Builds the asset generator in its own build folder and writes every generated asset into assets/.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S tools/make-assets -B build-make-assets -G Ninja >/dev/null
cmake --build build-make-assets
QT_QPA_PLATFORM=offscreen build-make-assets/make-assets assets
