#!/usr/bin/env bash
# Fails when a tracked C++ source differs from the project's .clang-format; prints the
# places. Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check_format.sh: not a git checkout, formatting not checked" >&2
    exit 0
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run -Werror
