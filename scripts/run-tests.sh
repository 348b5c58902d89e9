#!/usr/bin/env bash
# Builds Wirloom and runs every test through ctest, with the services the tests need running
# for the length of the run. Without arguments it then checks the code's format and runs the
# core's and the controller's tests under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the tests of the code that runs threads (controller, engines, servers) under ThreadSanitizer,
# each in a build folder of its own (CMakePresets.json names the targets and the tests). Any
# arguments go to the plain run's ctest, and the extra runs are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${WIRLOOM_BUILD_DIR:-build}

if [ "$#" -eq 0 ]; then
    bash scripts/check-format.sh
fi

cmake -S . -B "$build" -G Ninja
cmake --build "$build"

# The official MCP client for the wirloom-mcp test, at the version locked in its package-lock.json.
# Without it (no npm, no registry) that one test skips.
npm ci --prefix tests/mcp/sdk --no-audit --no-fund --loglevel=error \
    || echo "MCP SDK not installed: its test will be skipped"

bash scripts/test-services.sh start
trap 'bash scripts/test-services.sh stop' EXIT

export JACK_NO_START_SERVER=1 QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/wirloom-runtime.XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300 "$@"

if [ "$#" -eq 0 ]; then
    for preset in asan tsan; do
        echo "== Tests under the $preset preset"
        cmake --preset "$preset" >/dev/null
        cmake --build --preset "$preset"
        ctest --preset "$preset" -j "$(nproc)"
    done
fi
