#!/usr/bin/env bash
# Installs what is missing, builds Release, installs the VST3 and LV2 bundles
# into ~/.vst3 and ~/.lv2 and starts the Standalone app when a display is present.
set -euo pipefail
SORVANE_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$SORVANE_ROOT/scripts/common.sh"

sorvane_install_packages

build="$SORVANE_ROOT/build-release"
sorvane_configure "$build" Release -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCHMARKS=OFF -DSORVANE_LTO=ON
cmake --build "$build" -j "$(sorvane_jobs)" --target Sorvane_VST3 Sorvane_LV2 Sorvane_Standalone

artefacts="$build/Sorvane_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Sorvane.vst3" "$HOME/.lv2/Sorvane.lv2"
cp -r "$artefacts/VST3/Sorvane.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Sorvane.lv2" "$HOME/.lv2/"
echo "Installed: $HOME/.vst3/Sorvane.vst3 and $HOME/.lv2/Sorvane.lv2"

if [ -n "${DISPLAY:-}" ]; then
    echo "Starting the Standalone app"
    exec "$artefacts/Standalone/Sorvane"
else
    echo "No display: the Standalone app is at $artefacts/Standalone/Sorvane"
fi
