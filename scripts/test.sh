#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests and the VST3 host tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release -j "$(nproc)"
