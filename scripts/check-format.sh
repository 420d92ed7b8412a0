#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what .clang-format makes
# of it, and lists the files. With --fix, formats them in place instead.
#   scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."

# Written by tools, not by hand: the model tests' fixture and known misses.
generated='^(tests/model/(TrainedForwardFixture|EmbeddedModelMisses)\.h|patches/)'

mapfile -t files < <(git ls-files '*.h' '*.cpp' | grep -Ev "$generated")

if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi

# One run over all files; clang-format names each offending file in its errors.
if ! report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
    echo "Not formatted as .clang-format asks (run scripts/check-format.sh --fix):"
    grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<< "$report" | cut -d: -f1 | sort -u | sed 's/^/  /'
    exit 1
fi
echo "Formatting: ${#files[@]} files as .clang-format asks"
