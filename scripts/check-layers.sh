#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder it may not use. Folders are listed lowest
# first, each with the folders below it that it may include; a folder always includes its own. The
# engine's areas (the sub-folders of src/vsdx) are declared the same way among themselves.
# The CMake libraries link in the same order (see the top-level CMakeLists.txt and src/vsdx's).
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A may_use=(
    [visio]=""
    [vsdx]="visio"
    [core]=""
    [files]="core"
    [options]="core"
    [join]="core files visio"
    [pages]="core files visio join"
    [cli]="core files visio join pages vsdx"
    [widgets]="core"
    [filelist]="core files widgets"
    [tipwindow]="core widgets"
    [preview]="core files visio join pages widgets"
    [app]="core files visio join pages options widgets filelist tipwindow preview vsdx"
)

# The engine's areas, lowest first; the format readers (vdx, vsd) turn a file into a package.
declare -A engine_may_use=(
    [format]=""
    [xml]="format"
    [package]="format xml"
    [vdx]="format xml package"
    [vsd]="format xml package"
    [readers]="format xml package vdx vsd"
    [drawing]="format xml package readers"
    [paste]="format xml package drawing"
    [model]="format xml package readers drawing paste"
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

for area in vsdx/*/; do
    area=${area#vsdx/}
    area=${area%/}
    if [[ -z ${engine_may_use[$area]+set} ]]; then
        echo "src/vsdx/$area: not in the engine's declared areas of scripts/check-layers.sh" >&2
        failures=$((failures + 1))
        continue
    fi
    while IFS=: read -r file line text; do
        used=$(sed -E 's/^#include "vsdx\/([a-z]+)\/.*/\1/' <<<"$text")
        [[ $used == "$area" ]] && continue
        if [[ ! " ${engine_may_use[$area]} " =~ " $used " ]]; then
            echo "src/$file:$line: vsdx/$area may not include vsdx/$used (${text})" >&2
            failures=$((failures + 1))
        fi
    done < <(grep -rnE '^#include "vsdx/' "vsdx/$area" || true)
done
for file in vsdx/*.h vsdx/*.cpp; do
    [[ -e $file ]] || continue
    echo "src/$file: the engine's code lives in its areas' folders" >&2
    failures=$((failures + 1))
done

if [[ $failures -gt 0 ]]; then
    echo "check-layers: $failures include(s) against the declared layers" >&2
    exit 1
fi
echo "check-layers: every include follows the declared layers"
