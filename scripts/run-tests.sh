#!/usr/bin/env bash
# Builds Wirloom and runs every test through ctest, with the services the tests need running
# for the length of the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${WIRLOOM_BUILD_DIR:-build}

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
