#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own folder, replays the kept crash inputs
# (fuzz/regressions) and runs every target over a fresh seed corpus for FUZZ_SECONDS each (20 by
# default), all at once. Exits non-zero on a finding; the crash file is named in the log.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-20}
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DTARNWICK_FUZZ=ON -DTARNWICK_TESTS=OFF >/dev/null
cmake --build "$dir" --target fuzzers --parallel "$(nproc)"
# The replays of the kept inputs (fuzz/regressions).
ctest --test-dir "$dir/fuzz" --output-on-failure --parallel "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fuzz/make_seeds "$work/seeds" >/dev/null
pids=()
for target in "$dir"/fuzz/*_fuzzer; do
  name=$(basename "$target")
  case $name in
    split_set_fuzzer) seeds=split ;;
    settings_fuzzer) seeds=ini ;;
    *) seeds=zip ;;
  esac
  mkdir -p "$work/$name"
  cp "$work/seeds/$seeds"/* "$work/$name/"
  # libzip's leak on a failed password is not ours (scripts/lsan.supp).
  LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
    "$target" -dict=fuzz/zip.dict -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
    -artifact_prefix="$PWD/$dir/$name-" "$work/$name" >"$dir/$name.log" 2>&1 &
  pids+=("$!:$name")
done
failed=0
for entry in "${pids[@]}"; do
  if ! wait "${entry%%:*}"; then
    echo "fuzz: ${entry#*:} found something; see $dir/${entry#*:}.log" >&2
    tail -n 30 "$dir/${entry#*:}.log" >&2
    failed=1
  fi
done
exit $failed
