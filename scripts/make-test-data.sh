#!/usr/bin/env bash
# Makes the compact test data the repository carries, from the shared data set:
#   scripts/make-test-data.sh [SHARED_DATA_DIR]      default ../shared/data
# tests/data/ gets a sample of the reference tables (every sixth molecule, every molecule
# with an isotope or a dummy atom, all metal-containing rows, every second
# Tautobase pair, all SMILES edge cases); Code/GraphMol/FileParsers/test_data/ gets SD files that Open Babel writes for some
# of those molecules (2D layout, and 3D with hydrogens), with their SMILES as a data item.
# tests/data/SOURCES.md says where each file comes from.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

shared=${1:-../shared/data}
out=tests/data
fixtures=Code/GraphMol/FileParsers/test_data
mkdir -p "$out/reference" "$out/raw" "$fixtures"

# Comment lines and the header row pass; then every sixth row, and the rare features.
awk -F'\t' '/^#/ || !header++ { print; next }
  ++row % 6 == 1 || $3 ~ /\[[0-9]+[A-Za-z*]|\*/ { print }' \
  "$shared/reference/molecules.tsv" >"$out/reference/molecules.tsv"
cat "$shared/raw/metal_containing_from_moleculenet.tsv" >"$out/raw/metal_containing_from_moleculenet.tsv"
awk '!header++ { print; next } ++row % 2 == 1 { print }' \
  "$shared/raw/tautobase_pairs.tsv" >"$out/raw/tautobase_pairs.tsv"
cat "$shared/reference/smiles-edge-cases.tsv" >"$out/reference/smiles-edge-cases.tsv"

if ! command -v obabel >/dev/null; then
  echo "make-test-data: no obabel; the SD files in $fixtures are left as they are" >&2
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Of the sample: every third molecule with stereo marks and every twentieth other one in
# 2D. In 3D every centre has a configuration, so only molecules whose reference InChI has
# centres and leaves none undefined ('?'), every fourth of them.
awk -F'\t' '/^#/ || !header++ { next }
  { stereo = $3 ~ /[@\/\\]/ }
  stereo && ++s % 3 == 1 || !stereo && ++o % 20 == 1 { print $3 " " $1 ":" $2 > "'"$work"'/2d.smi" }
  $6 ~ /\/t/ && $6 !~ /\?/ && ++d % 4 == 1 { print $3 " " $1 ":" $2 > "'"$work"'/3d.smi" }' "$out/reference/molecules.tsv"
scripts/obabel-sdf.sh "$work/2d.smi" "$fixtures/obabel-2d.sdf"
scripts/obabel-sdf.sh --3d "$work/3d.smi" "$fixtures/obabel-3d.sdf"
