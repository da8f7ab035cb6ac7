#!/usr/bin/env bash
# Times ossiline-join on N and 2N generated inputs and prints seconds per run, the growth
# cpu(2N)/cpu(N) (2 when a join's cost is linear in its inputs, 4 when quadratic) and the size of
# the joined drawing. Needs GNU time (/usr/bin/time) and bc.
#   bench/run-join.sh [-b BUILD_DIR] [-x PROGRAM] [-n "50 100"] [-p]
#     -b  build folder, configured as Release when new (default build-bench)
#     -x  time this ossiline-join instead of building one (to compare with another version)
#     -n  the values of N (default "50 100"; each is run with N and 2N inputs)
#     -p  also profile a join of 12 inputs with valgrind's callgrind and print where the engine spends
#         its time (XML parse and serialise, zip inflate and deflate, paste, page checks)
# The inputs cycle through a few drawings of tests/corpus (or $OSSILINE_CORPUS): small and
# large, with masters, pictures and background pages, so the output grows as real joins do.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-bench
counts="50 100"
profile=0
join_program=
while getopts "b:x:n:p" option; do
    case $option in
    b) build_dir=$OPTARG ;;
    x) join_program=$(realpath "$OPTARG") ;;
    n) counts=$OPTARG ;;
    p) profile=1 ;;
    *) exit 2 ;;
    esac
done
corpus=${OSSILINE_CORPUS:-$PWD/tests/corpus}
drawings=(libvisio__testfile1.vsdx pyvsdx__test3_house.vsdx poi__test.vsdx pyvsdx__media.vsdx
    libvisio__color-boxes.vsdx aspose-net__Working-with-Pages_Drawing1.vsdx pyvsdx__test5_master.vsdx)

if [ -z "$join_program" ]; then
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSSILINE_TESTS=OFF >/dev/null
    fi
    cmake --build "$build_dir" --target ossiline-join >/dev/null
    join_program=$(realpath "$build_dir/bin/ossiline-join")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Fills folder with count inputs named so that they sort in generation order.
generate() {
    local folder=$1 count=$2
    mkdir -p "$folder"
    for ((index = 0; index < count; ++index)); do
        local drawing=${drawings[index % ${#drawings[@]}]}
        cp "$corpus/$drawing" "$(printf '%s/%04d-%s' "$folder" "$index" "$drawing")"
    done
}

# Prints the wall-clock and CPU (user + system) seconds one join of count inputs takes; leaves the
# output in $work/out-<count>. CPU time is the steadier measure on a machine shared with other work.
time_join() {
    local count=$1
    local inputs="$work/in-$count" output="$work/out-$count"
    [ -d "$inputs" ] || generate "$inputs" "$count"
    rm -rf "$output" && mkdir -p "$output"
    if ! /usr/bin/time -f "%e %U %S" -o "$work/time-$count" "$join_program" -o "$output" "$inputs"/* \
        >"$work/log-$count" 2>&1; then
        cat "$work/log-$count" >&2
        exit 1
    fi
    awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time-$count"
}

joined_size() {
    stat -c %s "$work/out-$1"/joined.* 2>/dev/null || echo "?"
}

printf '%8s %10s %10s %14s %10s\n' inputs "wall s" "cpu s" "cpu s per file" "bytes out"
for n in $counts; do
    for count in "$n" "$((2 * n))"; do
        read -r wall cpu < <(time_join "$count")
        eval "cpu_$count=$cpu"
        printf '%8d %10.2f %10.2f %14.4f %10s\n' "$count" "$wall" "$cpu" "$(echo "$cpu / $count" | bc -l)" \
            "$(joined_size "$count")"
    done
    first=cpu_$n
    second=cpu_$((2 * n))
    printf 'growth cpu(%d)/cpu(%d) = %.2f\n' "$((2 * n))" "$n" "$(echo "${!second} / ${!first}" | bc -l)"
done

if [ "$profile" = 1 ]; then
    command -v valgrind >/dev/null || {
        echo "valgrind is not installed" >&2
        exit 1
    }
    generate "$work/in-profile" 12
    mkdir -p "$work/out-profile"
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        "$join_program" -o "$work/out-profile" "$work/in-profile"/* >/dev/null 2>&1
    # Inclusive instruction counts of the engine's phases and of zlib, the largest first.
    callgrind_annotate --inclusive=yes "$work/callgrind.out" 2>/dev/null |
        grep -E "PROGRAM TOTALS|vsdx::|^ *[0-9,]+ .*(deflate|inflate) \[" | head -40 | cut -c1-160
fi
