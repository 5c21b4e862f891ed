#!/usr/bin/env bash
# Fails, naming the files, when a C++ source under src, tests, bench, fuzz or tools differs from
# what clang-format makes of it with the project's .clang-format. Run by ./run.sh test.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# One clang-format per batch of files, two batches at a time: a process per file costs more
# than the formatting.
if ! find src tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -n 64 -P 2 clang-format --dry-run -Werror 2>"$log"; then
    echo "not formatted as .clang-format says (clang-format -i fixes them):" >&2
    grep -o '^[^:]*:[0-9]*:[0-9]*: error' "$log" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
    exit 1
fi
