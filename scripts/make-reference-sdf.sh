#!/usr/bin/env bash
# Makes an SD file with Open Babel's 2D layout from every reference molecule:
#   scripts/make-reference-sdf.sh [OUT.sdf]      default build/reference-2d.sdf
# Each record's title is "set:row" of molecules.tsv and its SMILES data item the row's
# SMILES (see scripts/obabel-sdf.sh). VORLAN_TEST_DATA is the data directory (default
# ../shared/data). scripts/check-reference-sdf.sh compares what we read from it with the
# SMILES.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

out=${1:-build/reference-2d.sdf}
data=${VORLAN_TEST_DATA:-../shared/data}
smi=$(mktemp)
trap 'rm -f "$smi"' EXIT
# SMILES and "set:row" of every row, in file order.
awk -F'\t' '/^#/ || !header++ { next } { print $3 " " $1 ":" $2 }' "$data/reference/molecules.tsv" >"$smi"
scripts/obabel-sdf.sh "$smi" "$out"
