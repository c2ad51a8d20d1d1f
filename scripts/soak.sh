#!/usr/bin/env bash
# Soak test of the batch tool: `vorlan parent --kind super --jobs N` over a million records
# (the reference SMILES repeated, a bad line mixed in every thousand records), checking
#   - one output line per input line, the bad lines as ERROR lines, in input order;
#   - the same output as a one-thread run over the first 100,000 records;
#   - flat memory: the peak for a million records within 10% of the peak for 100,000.
#   scripts/soak.sh [JOBS] [RECORDS]     default 6 jobs, 1,000,000 records
# The tautomer time budget is off (--time-budget-ms 0) so that the output does not depend
# on the machine's load; the tautomer and transform limits still bound every record.
# Uses the ordinary build (build/, or VORLAN_BUILD); work files go to a temporary directory.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${1:-6}
records=${2:-1000000}
prefix=100000
(( prefix > records )) && prefix=$records
vorlan=${VORLAN_BUILD:-build}/tools/vorlan/vorlan
data=${VORLAN_TEST_DATA:-${VORLAN_SHARED_DATA:-../shared/data}}
[[ -d "$data" ]] || data=tests/data
[[ -x "$vorlan" ]] || { echo "soak: no $vorlan; build first" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/vorlan-soak.XXXXXX")
trap 'rm -rf "$work"' EXIT

# SMILES with an identifier, six header lines skipped; every thousandth line is bad.
awk -F'\t' 'NR > 6 && $3 != "" {print $3}' "$data/reference/molecules.tsv" > "$work/smiles"
awk -v n="$records" '
  {s[m++] = $0}
  END {for (i = 0; i < n; i++) {
         if (i % 1000 == 999) print "C1CC(bad " i
         else print s[i % m] " r" i}}' "$work/smiles" > "$work/in.smi"
head -n "$prefix" "$work/in.smi" > "$work/prefix.smi"

run() {  # run NAME JOBS INPUT: output in NAME.out, /usr/bin/time -v report in NAME.time
  /usr/bin/time -v "$vorlan" parent --kind super --time-budget-ms 0 --no-progress --jobs "$2" "$3" \
    > "$work/$1.out" 2> "$work/$1.err" || { echo "soak: $1 exited with $?" >&2; tail -n 5 "$work/$1.err" >&2; exit 1; }
  grep -E 'Elapsed|Maximum resident' "$work/$1.err" > "$work/$1.time"
}
seconds() { awk -F': ' '/Elapsed/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$1"; }
peak_kb() { awk -F': ' '/Maximum resident/ {print $2}' "$1"; }

status=0
fail() { echo "soak: FAILED: $*" >&2; status=1; }

run full "$jobs" "$work/in.smi"
run prefix "$jobs" "$work/prefix.smi"
run single 1 "$work/prefix.smi"

lines=$(wc -l < "$work/full.out")
[[ $lines -eq $records ]] || fail "$lines output lines for $records records"
# In order: the identifier (last tab field) of line i is r(i-1), and each bad line gave an
# ERROR line. Plain string tests: a pattern built per line would be compiled a million times.
awk -F'\t' '{
    i++
    if ((i - 1) % 1000 == 999) { if (substr($0, 1, 7) != "ERROR: ") {print "line " i " is not an ERROR: " $0; exit 1} }
    else if ($NF != "r" (i - 1)) {print "line " i " out of order: " $0; exit 1} }' "$work/full.out" \
  || fail "records out of order or bad lines not reported"
head -n "$prefix" "$work/full.out" | cmp -s - "$work/single.out" \
  || fail "the first $prefix lines differ from a one-thread run"

full_s=$(seconds "$work/full.time")
full_kb=$(peak_kb "$work/full.time")
prefix_kb=$(peak_kb "$work/prefix.time")
awk -v r="$records" -v s="$full_s" -v j="$jobs" -v f="$full_kb" -v p="$prefix_kb" -v pre="$prefix" 'BEGIN {
  printf "soak: %d records, %d jobs: %.1f s, %.0f records/s, peak %.1f MiB (%d records: %.1f MiB, ratio %.3f)\n",
    r, j, s, r / s, f / 1024, pre, p / 1024, f / p }'
awk -v f="$full_kb" -v p="$prefix_kb" 'BEGIN {exit !(f <= 1.10 * p)}' \
  || fail "peak memory grew by more than 10% from $prefix to $records records"
[[ $status -eq 0 ]] && echo "soak: passed"
exit "$status"
