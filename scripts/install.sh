#!/usr/bin/env bash
# Installs what is missing, builds the plug-in in Release, installs the bundle into
# ~/.vst3 and proves it by loading it in the repository's VST3 test host.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

bundle="build/release/Brastonix_artefacts/Release/VST3/Vexmoor Brastonix.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Vexmoor Brastonix.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Vexmoor Brastonix.vst3"

build/release/tests/host/BrastonixHost_artefacts/Release/BrastonixHost --info --plugin "$HOME/.vst3/Vexmoor Brastonix.vst3"
