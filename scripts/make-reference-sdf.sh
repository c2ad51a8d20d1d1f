#!/usr/bin/env bash
# Makes an SD file with 2D coordinates from the reference molecules, with Open Babel
# (Debian's openbabel package) as an outside writer:
#   scripts/make-reference-sdf.sh [OUT.sdf]      default build/reference-2d.sdf
# Each record's title is "set:row" of molecules.tsv. Open Babel's 2D layout takes minutes
# or forever on a few large molecules, so it runs on chunks of 100 under a time limit, and
# a chunk that runs out is redone one molecule at a time; a molecule that still runs out
# (VORLAN_OBABEL_TIMEOUT seconds, default 20) is left out and named on standard error.
# VORLAN_TEST_DATA is the data directory (default ../shared/data).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

out=${1:-build/reference-2d.sdf}
data=${VORLAN_TEST_DATA:-../shared/data}
limit=${VORLAN_OBABEL_TIMEOUT:-20}
jobs=${VORLAN_OBABEL_JOBS:-6}
command -v obabel >/dev/null || { echo "make-reference-sdf: needs obabel (apt-get install openbabel)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# SMILES and "set:row" of every row, in file order.
awk -F'\t' '/^#/ || !header++ { next } { print $3 " " $1 ":" $2 }' "$data/reference/molecules.tsv" >"$work/all.smi"
split -l 100 -d -a 4 "$work/all.smi" "$work/chunk."

convert_chunk() {
  local chunk=$1 limit=$2
  if timeout "$((limit * 5))" obabel -ismi "$chunk" -osdf --gen2d -O "$chunk.sdf" 2>/dev/null; then return; fi
  : >"$chunk.sdf"
  while IFS= read -r line; do
    printf '%s\n' "$line" >"$chunk.single.smi"
    if timeout "$limit" obabel -ismi "$chunk.single.smi" -osdf --gen2d -O "$chunk.single.mol" 2>/dev/null; then
      cat "$chunk.single.mol" >>"$chunk.sdf"
    else
      echo "make-reference-sdf: left out ${line##* }: no 2D layout within $limit s" >&2
    fi
  done <"$chunk"
}
export -f convert_chunk
ls "$work"/chunk.* | xargs -P "$jobs" -I{} bash -c 'convert_chunk "$1" "$2"' _ {} "$limit"
mkdir -p "$(dirname "$out")"
cat "$work"/chunk.*.sdf >"$out"
echo "make-reference-sdf: $(grep -c '^\$\$\$\$' "$out") records of $(wc -l <"$work/all.smi") rows in $out" >&2
