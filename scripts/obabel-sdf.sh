#!/usr/bin/env bash
# Converts a file of "SMILES title" lines to an SD file with Open Babel (Debian's openbabel
# package), as an outside writer to check our Molfile reading against:
#   scripts/obabel-sdf.sh [--3d] IN.smi OUT.sdf
# 2D layout (--gen2d) by default, 3D coordinates with hydrogens (--gen3d) with --3d. Each
# record's title is the line's title, and a data item SMILES holds the line's SMILES.
# Open Babel's layout takes minutes or forever on a few large molecules, so it runs on
# chunks (100 lines in 2D, 10 in 3D) under a time limit, and a chunk that runs out is redone
# one molecule at a time; a molecule that still runs out (VORLAN_OBABEL_TIMEOUT seconds,
# default 20) is left out and named on standard error. VORLAN_OBABEL_JOBS (default 6)
# chunks run at once, each Open Babel on one thread.
set -euo pipefail

gen=--gen2d
chunk=100
if [[ "${1:-}" == "--3d" ]]; then
  gen=--gen3d
  chunk=10
  shift
fi
[[ $# -eq 2 ]] || { echo "usage: obabel-sdf.sh [--3d] IN.smi OUT.sdf" >&2; exit 2; }
in=$1
out=$2
limit=${VORLAN_OBABEL_TIMEOUT:-20}
jobs=${VORLAN_OBABEL_JOBS:-6}
command -v obabel >/dev/null || { echo "obabel-sdf: needs obabel (apt-get install openbabel)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export OMP_NUM_THREADS=1
split -l "$chunk" -d -a 5 "$in" "$work/chunk."

convert_chunk() {
  local chunk=$1 limit=$2 gen=$3
  if timeout "$((limit * 5))" obabel -ismi "$chunk" -osdf "$gen" -O "$chunk.sdf" 2>/dev/null; then return; fi
  : >"$chunk.sdf"
  while IFS= read -r line; do
    printf '%s\n' "$line" >"$chunk.single.smi"
    if timeout "$limit" obabel -ismi "$chunk.single.smi" -osdf "$gen" -O "$chunk.single.mol" 2>/dev/null; then
      cat "$chunk.single.mol" >>"$chunk.sdf"
    else
      echo "obabel-sdf: left out ${line##* }: no coordinates within $limit s" >&2
    fi
  done <"$chunk"
}
export -f convert_chunk
ls "$work"/chunk.* | xargs -P "$jobs" -I{} bash -c 'convert_chunk "$1" "$2" "$3"' _ {} "$limit" "$gen"

# The SMILES of each record as a data item, found by its title (the first line).
mkdir -p "$(dirname "$out")"
cat "$work"/chunk.*.sdf | awk -v smi="$in" '
  BEGIN { while ((getline line < smi) > 0) { n = index(line, " "); s[substr(line, n + 1)] = substr(line, 1, n - 1) } }
  start == 0 { title = $0; start = 1 }
  { print }
  /^M  END/ { if (title in s) printf "> <SMILES>\n%s\n\n", s[title] }
  /^\$\$\$\$/ { start = 0 }' >"$out"
echo "obabel-sdf: $(grep -c '^\$\$\$\$' "$out") records of $(wc -l <"$in") lines in $out" >&2
