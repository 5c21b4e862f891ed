#!/usr/bin/env bash
# run_fuzzer.sh <fuzzer> <seed corpus> <scratch dir> <seconds>
# Runs one libFuzzer harness for a short while, starting from the checked-in seeds (which it
# never modifies); fails when the fuzzer finds a crash, a leak or a timeout.
set -euo pipefail
fuzzer=$1 seeds=$2 scratch=$3 seconds=$4
mkdir -p "$scratch/corpus" "$seeds"
cd "$scratch"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$scratch/" "$scratch/corpus" "$seeds"
