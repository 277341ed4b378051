#!/usr/bin/env bash
# Counts the instructions (all threads, valgrind's callgrind) that `kovelo-cli stats` and
# `kovelo-cli sessions` execute on a simulated recording of 1,048,576 records, and prints the
# ratio: the analysis's cost over the reading it rides on.
#   scripts/bench-instructions.sh [BUILD_DIR]    (default: build)
set -euo pipefail

build=${1:-build}
cli=$build/cli/kovelo-cli
simulate=$build/tools/kovelo-simulate
for tool in "$cli" "$simulate"; do
  [ -x "$tool" ] || { echo "bench-instructions: $tool is missing; build first" >&2; exit 2; }
done

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
recording=$folder/recording.kvd
"$simulate" --seed 2015 --records 1048576 -o "$recording"

# The instructions one command executes.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$folder/callgrind.out" "$cli" "$@" "$recording" \
    2>&1 > /dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

sessions=$(instructions sessions)
stats=$(instructions stats)
awk -v s="$sessions" -v t="$stats" 'BEGIN {
  printf "kovelo-cli sessions: %12d instructions\n", s
  printf "kovelo-cli stats:    %12d instructions\n", t
  printf "ratio stats / sessions: %.2f\n", t / s
}'
