#!/usr/bin/env bash
# Fuzzes the picture reader and the carver under AddressSanitizer and UndefinedBehaviorSanitizer
# for SECONDS (default 1800), starting from the seeds and the committed corpus, then merges what
# was learnt back into fuzz/corpus, keeping only inputs that reach something the seeds do not.
# Findings land in WORK/artifacts; copy each one into fuzz/crashers under a name that says what
# it found, once it is mended. One process: the machine is shared.
#   fuzz/fuzz.sh [SECONDS] [WORK]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
work=${2:-build/fuzz-work}
build=build/fuzz
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DFUZZ=ON -DSANITIZE=address \
    -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$build" -j2 --target picture_fuzzer
fuzzer=$PWD/$build/fuzz/picture_fuzzer
mkdir -p "$work/corpus" "$work/artifacts"
cp -n fuzz/seeds/* fuzz/corpus/* fuzz/crashers/* "$work/corpus/" 2>/dev/null || true
options=(-rss_limit_mb=4096 -timeout=30 -max_len=16384)
# The suite's suppressions and options (tests/lsan.supp says why): leaks inside the decoders'
# libraries, never in ours.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:intercept_tls_get_addr=0"
# Each input runs in a child (-fork=1), and a finding is written to the artifacts and the run
# goes on (-ignore_*), so that the fuzzer uses its whole time and the merge below always runs;
# its exit status then only says whether something was found.
status=0
touch "$work/started"
"$fuzzer" "${options[@]}" -max_total_time="$seconds" -use_value_profile=1 \
  -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -dict=fuzz/picture.dict -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
  "$work/corpus" > "$work/fuzz.log" 2>&1 || status=$?
grep -v '^libpng\|^TIFF\|^MissingRequired' "$work/fuzz.log" | tail -20

# The merge starts from the seeds, so that the corpus keeps only what they do not reach.
rm -rf "$work/merged" && mkdir -p "$work/merged"
cp fuzz/seeds/* "$work/merged/"
"$fuzzer" "${options[@]}" -merge=1 "$work/merged" "$work/corpus" 2>&1 | grep 'MERGE-OUTER: .* new files'
for seed in fuzz/seeds/*; do rm -f "$work/merged/$(basename "$seed")"; done
rm -rf fuzz/corpus && mv "$work/merged" fuzz/corpus
echo "fuzz/corpus: $(ls fuzz/corpus | wc -l) files, $(cat fuzz/corpus/* | wc -c) bytes"
findings=$(find "$work/artifacts" -type f -newer "$work/started" | wc -l)
if ((findings)); then
  echo "$findings findings in $work/artifacts (the fuzzer's status $status; its log: $work/fuzz.log)"
  exit 1
fi
