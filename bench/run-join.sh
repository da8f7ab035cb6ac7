#!/usr/bin/env bash
# The join benchmark: builds a Release ossiline-join and bench_liveness in their own build folder,
# generates realistic drawings (bench/make-drawings.py) and prints, for 100 and 1,000 of them, wall
# and CPU time, peak memory and output size against the input/output floor of the same run, the
# growth CPU(1000)/CPU(100), and what appending a page of 100,000 shapes and a drawing of 5,000
# pages in the middle of a list takes, with the longest time the window goes without handling its
# events (bench/join-benchmark.py says more). Medians of 3 runs.
#   bench/run-join.sh [-b BUILD_DIR] [-x PROGRAM] [-w WORK_DIR] [-r RUNS] [-n "100,1000"] [-q] [-p]
#     -b  build folder, configured as Release when new (default build-release)
#     -x  time this ossiline-join instead (to compare with another version; no window figures)
#     -w  keep the generated drawings in WORK_DIR between runs (default: a temporary folder)
#     -r  runs per figure (default 3)   -n  the counts of drawings (default 100,1000)
#     -q  quick: leave out the large page and the large drawing
#     -p  also profile the largest join with valgrind's callgrind and print where its time goes
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-release
join_program=
work=
runs=3
counts=100,1000
quick=0
profile=0
while getopts "b:x:w:r:n:qp" option; do
    case $option in
    b) build_dir=$OPTARG ;;
    x) join_program=$(realpath "$OPTARG") ;;
    w) work=$(realpath -m "$OPTARG") ;;
    r) runs=$OPTARG ;;
    n) counts=$OPTARG ;;
    q) quick=1 ;;
    p) profile=1 ;;
    *) exit 2 ;;
    esac
done
command -v vsd2xhtml >/dev/null || {
    echo "vsd2xhtml (libvisio-tools) is needed to check the joined drawings" >&2
    exit 1
}

liveness=()
if [ -z "$join_program" ]; then
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSSILINE_TESTS=OFF >/dev/null
    fi
    cmake --build "$build_dir" --target ossiline-join bench_liveness >/dev/null
    join_program=$(realpath "$build_dir/bin/ossiline-join")
    liveness=(--liveness "$(realpath "$build_dir/bin/bench_liveness")")
fi
if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
options=()
[ "$quick" = 1 ] && options+=(--no-large)
python3 bench/join-benchmark.py --program "$join_program" "${liveness[@]}" --work "$work" --runs "$runs" \
    --counts "$counts" "${options[@]}"

if [ "$profile" = 1 ]; then
    command -v valgrind >/dev/null || {
        echo "valgrind is not installed" >&2
        exit 1
    }
    largest=${counts##*,}
    mkdir -p "$work/profile"
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$join_program" -o "$work/profile" \
        $(head -n "$largest" "$work/drawings/pages.txt" | awk -v folder="$work/drawings" '{ print folder "/" $1 }') \
        >/dev/null 2>&1
    # Inclusive instruction counts of the engine's phases, the largest first.
    echo
    callgrind_annotate --inclusive=yes "$work/callgrind.out" 2>/dev/null |
        grep -E "PROGRAM TOTALS|vsdx::[A-Za-z]+::[A-Za-z]+\(|vsdx::(copyShapes|pasteShapes)|libdeflate_deflate_compress|load_buffer|xml_document::save" |
        grep -vE "_Function_handler|lambda" | head -30 | sed -E 's/\(std::[^)]*\)/(...)/g' | cut -c1-150
fi
