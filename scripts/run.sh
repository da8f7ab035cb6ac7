#!/usr/bin/env bash
# Installs what is missing, builds, and starts Ossiline. With no display it joins the bundled sample
# drawings with ossiline-join instead and says where the joined drawing went.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Only the two programs and their assets are built; the folder's other settings (tests on or off)
# stay as scripts/test.sh left them.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build --parallel "$(nproc)" --target ossiline ossiline-join ossiline_assets
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/ossiline "$@"
fi

output=${OSSILINE_OUTPUT:-$(mktemp -d "${TMPDIR:-/tmp}/ossiline-samples.XXXXXX")}
mkdir -p "$output"
echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): joining the sample drawings without the window."
echo "Output folder: $output"
status=0
# The report's last line says where the joined drawing went.
build/bin/ossiline-join -o "$output" build/bin/Samples || status=$?
if [ "$status" -ne 0 ]; then
    echo "ossiline-join ended with status $status; see the report above."
fi
exit "$status"
