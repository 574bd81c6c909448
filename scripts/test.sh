#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests and the VST3 host tests, first in the
# release build, then again under AddressSanitizer and UndefinedBehaviorSanitizer (the asan
# presets; the sanitizer options live in its test preset).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release -j "$(nproc)"

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
