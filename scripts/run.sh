#!/usr/bin/env bash
# Installs what is missing, builds, and starts Ossiline. With no display it says so and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DOSSILINE_TESTS=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Ossiline needs a display to show its window; none is set (DISPLAY or WAYLAND_DISPLAY)."
    echo "Start it from a desktop session, or under Xvfb: xvfb-run -a bash scripts/run.sh"
    exit 1
fi
exec build/bin/ossiline "$@"
