#!/usr/bin/env bash
# Checks that every tracked C++ file follows .clang-format, with Debian 12's clang-format 14 (another
# version formats some constructs differently). `--fix` formats the files in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

format=$(command -v clang-format-14 || true)
if [ -z "$format" ]; then
    echo "clang-format-14 is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

if [ -d .git ] || [ -f .git ]; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find Wirloom WirloomCore mcp bench tests -name '*.cpp' -o -name '*.h')
fi

if [ "${1:-}" = "--fix" ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 50 "$format" -i
else
    printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 50 "$format" --dry-run --Werror
fi
