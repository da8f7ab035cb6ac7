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
build/bin/ossiline-join -o "$output" build/bin/Samples || status=$?
echo
if [ "$status" -eq 0 ]; then
    echo "Joined drawing: $output/joined.vsdx"
else
    echo "ossiline-join ended with status $status; see the report above."
fi
exit "$status"
