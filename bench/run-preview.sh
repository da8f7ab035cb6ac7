#!/usr/bin/env bash
# The preview of the largest shared corpus drawing and of a generated drawing of 5,000 pages: time to
# the page facts, to the first thumbnail and to all of them, the longest the event loop waited, and
# peak memory. Builds bench_preview in Release in build-release/.
#   bench/run-preview.sh [-b BUILD] [-w DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-release
work=$(mktemp -d)
while getopts "b:w:" option; do
    case $option in
    b) build=$OPTARG ;;
    w) work=$OPTARG; mkdir -p "$work" ;;
    *) exit 2 ;;
    esac
done
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSSILINE_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target bench_preview >/dev/null
corpus=${OSSILINE_CORPUS:-$root/tests/corpus}
largest=$(ls -S "$corpus"/*.vs* "$corpus"/*.vd* 2>/dev/null | head -1)
[ -f "$work/pages-5000.vsdx" ] || python3 "$root/bench/make-drawings.py" --pages 5000 "$work/pages-5000.vsdx" >/dev/null
export QT_QPA_PLATFORM=offscreen
for drawing in "$largest" "$work/pages-5000.vsdx"; do
    echo "$(basename "$drawing") ($(stat -c %s "$drawing") bytes):"
    echo "  $("$build/bin/bench_preview" "$drawing")"
done
