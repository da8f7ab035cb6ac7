#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder it may not use. Folders are listed lowest
# first, each with the folders below it that it may include; a folder always includes its own.
# The CMake libraries link in the same order (see the top-level CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A may_use=(
    [visio]=""
    [vsdx]="visio"
    [core]=""
    [files]="core"
    [options]="core"
    [join]="core files visio"
    [cli]="core files visio join vsdx"
    [widgets]="core"
    [filelist]="core files widgets"
    [tipwindow]="core widgets"
    [app]="core files visio join options widgets filelist tipwindow vsdx"
)

failures=0
for folder in */; do
    folder=${folder%/}
    if [[ -z ${may_use[$folder]+set} ]]; then
        echo "src/$folder: not in the declared layers of scripts/check-layers.sh" >&2
        failures=$((failures + 1))
        continue
    fi
    while IFS=: read -r file line text; do
        used=$(sed -E 's/^#include "([a-z]+)\/.*/\1/' <<<"$text")
        [[ $used == "$folder" ]] && continue
        if [[ ! " ${may_use[$folder]} " =~ " $used " ]]; then
            echo "src/$file:$line: $folder may not include $used (${text})" >&2
            failures=$((failures + 1))
        fi
    done < <(grep -rnE '^#include "[a-z]+/' "$folder" || true)
done

if [[ $failures -gt 0 ]]; then
    echo "check-layers: $failures include(s) against the declared layers" >&2
    exit 1
fi
echo "check-layers: every include follows the declared layers"
