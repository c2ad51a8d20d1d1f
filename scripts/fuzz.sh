#!/usr/bin/env bash
# Builds the SMILES fuzzer with clang (libFuzzer, AddressSanitizer, UBSan) and runs it.
#   scripts/fuzz.sh [SECONDS]      default 600
# The seed corpus is made from the shared reference SMILES at run time, in the build
# directory; the saved regression inputs seed it too. VORLAN_FUZZ_TIMEOUT (seconds,
# default 10) is how long one input may take before it counts as a hang. An input that
# makes the fuzzer fail (crash, leak, timeout, out of memory) is copied into
# Code/GraphMol/SmilesParse/fuzz_regressions/, which the test suite replays.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-600}
timeout=${VORLAN_FUZZ_TIMEOUT:-10}
build=${VORLAN_FUZZ_BUILD:-build-fuzz}
data=${VORLAN_TEST_DATA:-${VORLAN_SHARED_DATA:-../shared/data}}
[[ -d "$data" ]] || data=tests/data
regressions=Code/GraphMol/SmilesParse/fuzz_regressions

scripts/setup.sh --fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVORLAN_FUZZ=ON -DVORLAN_BUILD_TESTS=OFF -DVORLAN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target smiles_fuzz

corpus=$build/fuzz/smiles-corpus
artifacts=$build/fuzz/artifacts
rm -rf "$artifacts"
mkdir -p "$corpus" "$artifacts"
if [[ -z "$(ls -A "$corpus")" ]]; then
  for tsv in "$data/reference/molecules.tsv" "$data/reference/smiles-edge-cases.tsv"; do
    [[ -f "$tsv" ]] || continue
    # The SMILES column: third in molecules.tsv, first in the edge cases; one file each.
    col=1
    [[ "$tsv" == *molecules.tsv ]] && col=3
    awk -F'\t' -v dir="$corpus" -v col="$col" -v tag="$(basename "$tsv" .tsv)" \
      '/^#/ || !header++ {next} {f = dir "/" tag "-" NR; printf "%s", $col > f; close(f)}' "$tsv"
  done
fi

fuzzer=$(find "$build" -name smiles_fuzz -type f -perm -u+x | head -n 1)
status=0
"$fuzzer" -max_len=4096 -timeout="$timeout" -rss_limit_mb=2048 -max_total_time="$seconds" \
  -print_final_stats=1 -dict=scripts/smiles.dict -artifact_prefix="$artifacts/" \
  "$corpus" "$regressions" || status=$?

shopt -s nullglob
for f in "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-*; do
  cp "$f" "$regressions/"
  echo "fuzz: kept $(basename "$f") in $regressions"
done
exit "$status"
