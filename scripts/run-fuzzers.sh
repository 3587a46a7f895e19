#!/usr/bin/env bash
# Runs each fuzz target of the fuzz build for a bounded time (default 60 s each) over a scratch
# copy of its corpus in fuzz/corpus; exits non-zero at the first crash, leaving the input that
# caused it in build/fuzz/crashes/. Build first: cmake --preset fuzz && cmake --build --preset fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build/fuzz
mkdir -p "$build/crashes"
for target in fuzz_player_record fuzz_asset_file fuzz_level_file; do
  name=${target#fuzz_}
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  echo "== $target for ${seconds}s =="
  # New inputs go to the scratch folder (first); the committed corpus is only read.
  # Its progress lines go to a log beside the build; a failure shows the log's end.
  log="$build/crashes/$name.log"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$name-" "$scratch" "fuzz/corpus/$name" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "run-fuzzers: $target failed; the input is in $build/crashes/, the whole log in $log" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^Done ' "$log" || true
  rm -rf "$scratch"
  trap - EXIT
done
