#!/usr/bin/env bash
# Checks our Molfile reading against an outside writer: for every record of an SD file made
# by scripts/make-reference-sdf.sh (or scripts/obabel-sdf.sh), the standard InChI of the
# record as we read it against the standard InChI of the SMILES it was made from (its
# SMILES data item):
#   scripts/check-reference-sdf.sh [SDF] [VORLAN]   defaults build/reference-2d.sdf, build/tools/vorlan/vorlan
# Prints the share of records that agree, then each difference with Open Babel's own
# reading of that record (obabel -isdf -oinchi): when Open Babel reads its file to our
# InChI, the file does not hold the stereo of the SMILES; otherwise its InChI is shown.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

sdf=${1:-build/reference-2d.sdf}
vorlan=${2:-build/tools/vorlan/vorlan}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$vorlan" inchi --threads "${VORLAN_JOBS:-6}" --out tsv "$sdf" >"$work/sd.tsv"
# "SMILES title" of every record, from its SMILES data item.
awk 'start == 0 { title = $0; start = 1 }
     want { print $0 " " title; want = 0 }
     /^> *<SMILES>/ { want = 1 }
     /^\$\$\$\$/ { start = 0 }' "$sdf" >"$work/smiles.smi"
"$vorlan" inchi --threads "${VORLAN_JOBS:-6}" "$work/smiles.smi" >"$work/smiles.out"

# Records where the two differ: title, ours, the SMILES's.
awk -F'\t' 'NR == FNR { smiles[$2] = $1; next }
  FNR > 1 { n++; s = smiles[$1]
    if ($2 == s) same++
    else if ($2 ~ /^ERROR/ && s ~ /^ERROR/) bothRefused++
    else print $1 "\t" $2 "\t" s > "/dev/stderr" }
  END { printf "%d records: %d same InChI (%.2f%%), %d refused from both (SMILES and Molfile), %d different\n",
        n, same, 100 * same / n, bothRefused, n - same - bothRefused }' \
  "$work/smiles.out" "$work/sd.tsv" 2>"$work/differ.tsv"

command -v obabel >/dev/null || { cat "$work/differ.tsv"; exit 0; }
while IFS=$'\t' read -r title ours theirs; do
  awk -v t="$title" 'BEGIN { RS = "\\$\\$\\$\\$\n"; ORS = "$$$$\n" } $0 ~ "^" t "\n" { print; exit }' "$sdf" >"$work/one.sdf"
  obabel=$(obabel -isdf "$work/one.sdf" -oinchi 2>/dev/null | head -1)
  if [[ "$theirs" == ERROR* ]]; then
    verdict="our reader refuses the SMILES; Open Babel wrote a structure for it"
  elif [[ "$ours" == ERROR* ]]; then
    verdict="we refuse the record"
  elif [[ "$obabel" == "$ours" ]]; then
    verdict="Open Babel reads its own file to our InChI: the file does not hold the SMILES's stereo"
  else
    verdict="Open Babel reads its own file to a third InChI: $obabel"
  fi
  printf '%s: %s\n  ours:   %s\n  SMILES: %s\n' "$title" "$verdict" "$ours" "$theirs"
done <"$work/differ.tsv"
