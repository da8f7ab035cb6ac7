#!/usr/bin/env bash
# Fuzzes the engine: opens mutated drawings (Open XML packages and Visio XML documents), copies every page into a new drawing, saves and
# reopens it, under AddressSanitizer and UndefinedBehaviorSanitizer: fuzz.sh [MINUTES] [JOBS] [vsd]
# Seeds: the corpus, the sample drawings and the replayed findings. New findings land in
# build-fuzz/findings; copy each into tests/fuzz/regressions so the suite replays it.
# With "vsd" it fuzzes the binary reader instead, seeded with the corpus's binary drawings; its
# findings land in build-fuzz/findings-vsd and go to tests/fuzz/regressions-vsd.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
jobs=${2:-1}
target=${3:-}

bash scripts/install-deps.sh
missing=()
for package in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DOSSILINE_FUZZ=ON >/dev/null
if [ "$target" = vsd ]; then
    fuzzer=fuzz_vsd
    seeds=build-fuzz/seeds-vsd
    findings=build-fuzz/findings-vsd
    sources=(tests/corpus/*.vsd tests/corpus/*.vss tests/corpus/*.vst tests/fuzz/regressions-vsd/*)
else
    fuzzer=fuzz_open_copy_save
    seeds=build-fuzz/seeds
    findings=build-fuzz/findings
    # Open XML and Visio XML drawings: the engine tells them apart by their content.
    sources=(tests/corpus/*.vsd[xm] tests/corpus/*.vs[st][xm] tests/corpus/*.v[dst]x assets/Samples/* tests/fuzz/regressions/*)
fi
cmake --build build-fuzz --target "$fuzzer"

mkdir -p "$seeds" "$findings"
for file in "${sources[@]}"; do
    [ -f "$file" ] && [ "${file##*/}" != README.md ] && cp -f "$file" "$seeds/"
done
if [ "$target" = vsd ]; then
    # The drawings' VisioDocument streams too: mutations of those reach the records themselves.
    cmake --build build-fuzz --target vsd-document-stream
    for file in tests/corpus/*.vsd tests/corpus/*.vss tests/corpus/*.vst; do
        [ -f "$file" ] && build-fuzz/bin/vsd-document-stream "$file" "$seeds/${file##*/}.stream" || true
    done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Fork mode goes on after a finding, so one run collects them all.
build-fuzz/bin/"$fuzzer" "$seeds" \
    -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time=$((minutes * 60)) -timeout=60 -rss_limit_mb=4096 -max_len=4000000 \
    -artifact_prefix="$findings/" -print_final_stats=1
echo "Findings (copy each into tests/fuzz/regressions${target:+-$target}): $(ls "$findings" | wc -l)"
