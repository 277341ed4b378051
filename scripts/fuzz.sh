#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60), starting
# from its seed corpus in fuzz/corpus. Fails when any target finds a crash, leak or hang.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KOVELO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"

bash "$root/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DKOVELO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j2 --target recording_fuzzer settings_fuzzer cli_fuzzer

failed=()
for target in recording settings cli; do
  corpus="$build/corpus/$target"
  log="$build/$target-fuzzer.log"
  mkdir -p "$corpus" "$build/findings"
  echo "Fuzzing $target for $seconds s"
  if "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
      "$corpus" "$root/fuzz/corpus/$target" 2> "$log"; then
    grep -E "^stat::(number_of_executed_units|peak_rss_mb)|DONE" "$log" | tail -3
  else
    failed+=("$target")
    tail -n 60 "$log"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in $build/findings)"
  exit 1
fi
