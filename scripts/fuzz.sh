#!/usr/bin/env bash
# Builds a fuzz target with clang (libFuzzer, AddressSanitizer, UBSan) and runs it.
#   scripts/fuzz.sh [TARGET] [SECONDS]     default smiles_fuzz, 600 seconds
#   scripts/fuzz.sh --list                 the targets
# Targets: smiles_fuzz, smarts_fuzz, reaction_fuzz, pickle_fuzz, molfile_fuzz, rules_fuzz,
# params_fuzz, catalog_fuzz, pipeline_fuzz. The seed corpus is made from the shared data
# at run time, in the build directory (kept between runs); the target's saved regression
# inputs seed it too, and its dictionary (scripts/fuzz-dicts/) names the grammar's tokens.
# VORLAN_FUZZ_TIMEOUT (seconds, default 10) is how long one input may take before it
# counts as a hang; VORLAN_FUZZ_JOBS (default 1) runs that many fuzzing processes. An input
# that makes the fuzzer fail (crash, leak, timeout, out of memory) is copied into the
# target's fuzz_regressions/TARGET/ folder, which the ordinary test suite replays.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

targets=(smiles_fuzz smarts_fuzz reaction_fuzz pickle_fuzz molfile_fuzz rules_fuzz params_fuzz
  catalog_fuzz pipeline_fuzz)
if [[ "${1:-}" == "--list" ]]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
target=smiles_fuzz
if [[ $# -gt 0 && ! "$1" =~ ^[0-9]+$ ]]; then
  target=$1
  shift
fi
[[ " ${targets[*]} " == *" $target "* ]] || { echo "fuzz: unknown target '$target' (--list)" >&2; exit 2; }
seconds=${1:-600}
timeout=${VORLAN_FUZZ_TIMEOUT:-10}
jobs=${VORLAN_FUZZ_JOBS:-1}
build=${VORLAN_FUZZ_BUILD:-build-fuzz}
data=${VORLAN_TEST_DATA:-${VORLAN_SHARED_DATA:-../shared/data}}
[[ -d "$data" ]] || data=tests/data
source_file=$(find Code -name "$target.cpp" -print -quit)
regressions=$(dirname "$source_file")/fuzz_regressions/$target
mkdir -p "$regressions"

scripts/setup.sh --fuzz
# Several runs may start at once: one builds while the others wait.
mkdir -p "$build"
(
  flock 9
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVORLAN_FUZZ=ON -DVORLAN_BUILD_TESTS=OFF -DVORLAN_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$build" --target "$target" fuzz_seeds -- -j"${VORLAN_BUILD_JOBS:-8}"
) 9> "$build/.fuzz-build-lock"

work=$build/fuzz/$target
corpus=$work/corpus
artifacts=$work/artifacts
rm -rf "$artifacts"
mkdir -p "$corpus" "$artifacts"

# One SMILES a line from the reference tables: the third column of molecules.tsv, the
# first of the edge cases.
smiles_lines() {
  for tsv in "$data/reference/molecules.tsv" "$data/reference/smiles-edge-cases.tsv"; do
    [[ -f "$tsv" ]] || continue
    col=1
    [[ "$tsv" == *molecules.tsv ]] && col=3
    awk -F'\t' -v col="$col" '/^#/ || !header++ {next} {print $col}' "$tsv"
  done
}
# One file per line of standard input, named TAG-N, each prefixed with PREFIX.
split_lines() {
  awk -v dir="$corpus" -v tag="$1" -v prefix="${2:-}" \
    '{f = dir "/" tag "-" NR; printf "%s%s", prefix, $0 > f; close(f)}'
}
# The rule columns of a rule file: the second tab-separated field of every rule line.
rule_smarts() { grep -v '^//' "$1" | awk -F'\t+' 'NF >= 2 {print $2}'; }
rules=Data/VavUduviredoda
seeds=$(find "$build" -name fuzz_seeds -type f -perm -u+x -print -quit)

if [[ -z "$(ls -A "$corpus")" ]]; then
  case $target in
    smiles_fuzz | pipeline_fuzz) smiles_lines | split_lines ref ;;
    smarts_fuzz)
      for f in "$rules"/*.txt; do rule_smarts "$f"; done | grep -v '>>' | split_lines rule
      grep -v '^//' "$rules/acid_base_pairs.txt" | awk -F'\t+' 'NF >= 3 {print $3}' | split_lines base
      smiles_lines | awk "NR <= 300" | split_lines ref ;;
    reaction_fuzz) rule_smarts "$rules/normalizations.txt" | split_lines rule ;;
    rules_fuzz)
      i=0
      for f in normalizations acid_base_pairs fragment_patterns tautomer_transforms; do
        printf "\\x0$i" > "$corpus/$f"
        cat "$rules/$f.txt" >> "$corpus/$f"
        i=$((i + 1))
      done ;;
    params_fuzz)
      python3 - "$rules" "$corpus" <<'EOF'
import json, sys, pathlib
rules, corpus = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
def rows(name, n):
    out = []
    for line in (rules / name).read_text().splitlines():
        f = [x for x in line.split('\t') if x]
        if line.startswith('//') or len(f) < n: continue
        out.append(f)
    return out
tables = {
    'normalizationData': [{'name': f[0], 'smarts': f[1]} for f in rows('normalizations.txt', 2)],
    'fragmentData': [{'name': f[0], 'smarts': f[1]} for f in rows('fragment_patterns.txt', 2)],
    'acidbaseData': [{'name': f[0], 'acid': f[1], 'base': f[2]} for f in rows('acid_base_pairs.txt', 3)],
    'tautomerTransformData': [dict(zip(['name', 'smarts', 'bonds', 'charges'], f)) for f in rows('tautomer_transforms.txt', 2)],
}
for key, table in tables.items():
    for i in range(0, len(table), 8):
        (corpus / f'{key}-{i}').write_text(json.dumps({key: table[i:i + 8], 'maxRestarts': 5}))
(corpus / 'scalars').write_text(json.dumps({'maxTautomers': 10, 'maxTransforms': 10, 'preferOrganic': True,
    'doCanonical': False, 'tautomerRemoveSp3Stereo': False, 'tautomerReassignStereo': False}))
EOF
      ;;
    pickle_fuzz) smiles_lines > "$work/smiles.txt"; "$seeds" pickle "$work/smiles.txt" "$rules" "$corpus" ;;
    catalog_fuzz) smiles_lines > "$work/smiles.txt"; "$seeds" catalog "$work/smiles.txt" "$rules" "$corpus" ;;
    molfile_fuzz)
      smiles_lines > "$work/smiles.txt"
      "$seeds" molfile "$work/smiles.txt" "$rules" "$corpus"
      cp Code/GraphMol/FileParsers/test_data/*.sdf "$corpus/" 2>/dev/null || true ;;
  esac
fi

# The dictionary: the target's own tokens, and those of the languages it builds on.
dict=$work/tokens.dict
case $target in
  smiles_fuzz | pipeline_fuzz) parts=(smiles) ;;
  smarts_fuzz) parts=(smarts smiles) ;;
  reaction_fuzz) parts=(reaction smarts smiles) ;;
  rules_fuzz) parts=(reaction smarts params) ;;
  *) parts=("${target%_fuzz}") ;;
esac
: > "$dict"
for p in "${parts[@]}"; do cat "scripts/fuzz-dicts/$p.dict" >> "$dict"; done

# Pickles, catalog entries and SD records of real molecules are longer than text inputs.
max_len=4096
[[ $target == pickle_fuzz || $target == catalog_fuzz || $target == molfile_fuzz ]] && max_len=16384
parallel=()
[[ $jobs -gt 1 ]] && parallel=(-jobs="$jobs" -workers="$jobs")
fuzzer=$(find "$build" -name "$target" -type f -perm -u+x -print -quit)
status=0
# Several jobs write their logs (fuzz-N.log) to the working directory.
(cd "$work" && "$OLDPWD/$fuzzer" -max_len="$max_len" -timeout="$timeout" -rss_limit_mb=2048 \
  -max_total_time="$seconds" -print_final_stats=1 "${parallel[@]}" \
  -dict="$OLDPWD/$dict" -artifact_prefix="$OLDPWD/$artifacts/" \
  "$OLDPWD/$corpus" "$OLDPWD/$regressions") || status=$?

shopt -s nullglob
for f in "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-*; do
  cp "$f" "$regressions/"
  echo "fuzz: kept $(basename "$f") in $regressions"
done
exit "$status"
