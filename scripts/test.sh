#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests and the VST3 host tests, first in the
# release build, then again under AddressSanitizer and UndefinedBehaviorSanitizer (the asan
# presets; the sanitizer options live in its test preset).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# One virtual display for the whole run. Without DISPLAY the framework falls back to ":0",
# so every test process would attach to whichever test's own server held that number and
# die with it.
on_display() {
    xvfb-run -a -s "-screen 0 2560x1440x24 -nolisten tcp" "$@"
}

cmake --preset release >/dev/null
cmake --build --preset release
on_display ctest --preset release -j "$(nproc)"

cmake --preset asan >/dev/null
cmake --build --preset asan
on_display ctest --preset asan -j "$(nproc)"
