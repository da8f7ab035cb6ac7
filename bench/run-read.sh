#!/usr/bin/env bash
# Reading drawings of the older formats: builds a Release ossiline-join in its own build folder and
# prints, for the largest Visio XML and binary drawings of the corpus (or the files given), the
# median wall time and the peak memory of reading each one's pages without joining
# (ossiline-join --pages), beside libvisio's vsd2xhtml drawing the same file, and the ratio.
#   bench/run-read.sh [-b BUILD_DIR] [-r RUNS] [FILE...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-release
runs=5
while getopts "b:r:" option; do
    case $option in
    b) build_dir=$OPTARG ;;
    r) runs=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
    files=("$(ls -S tests/corpus/*.vdx | head -1)" "$(ls -S tests/corpus/*.vsd tests/corpus/*.vss | head -1)")
fi
[ -d "$build_dir" ] || cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSSILINE_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target ossiline-join >/dev/null
program=$build_dir/bin/ossiline-join
measured=$(mktemp)
trap 'rm -f "$measured"' EXIT

# Median wall seconds and the largest peak resident set (MB) of runs of a command.
measure() {
    local walls=() peak=0
    for _ in $(seq "$runs"); do
        local out
        /usr/bin/time -o "$measured" -f "%e %M" "$@" >/dev/null 2>&1 || true
        out=$(tail -1 "$measured")
        walls+=("${out%% *}")
        local kb=${out##* }
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    local median
    median=$(printf '%s\n' "${walls[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    echo "$median $(awk -v kb="$peak" 'BEGIN {printf "%.1f", kb / 1024}')"
}

printf '%-48s %9s %10s %9s %10s %9s\n' "drawing (size)" "read s" "read MB" "libvisio s" "libvisio MB" "s ratio"
for file in "${files[@]}"; do
    read -r wall mb < <(measure "$program" --pages "$file")
    read -r vwall vmb < <(measure vsd2xhtml "$file")
    ratio=$(awk -v a="$wall" -v b="$vwall" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')
    label="$(basename "$file") ($(( $(stat -c %s "$file") / 1024 )) KiB)"
    printf '%-48s %9s %10s %9s %10s %9s\n' "$label" "$wall" "$mb" "$vwall" "$vmb" "$ratio"
done
