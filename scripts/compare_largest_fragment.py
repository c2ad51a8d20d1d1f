#!/usr/bin/env python3
"""Compare `vorlan largest-fragment` with Open Babel's `obabel -r` as black boxes.

For every record of several fragments (by our reading), both keep one fragment; the two
are compared by our InChI of each (`vorlan inchi` of our fragment and of the SMILES that
obabel writes for its own). Both run without cleanup, so only the choice is compared.

  heavy atoms only: `vorlan largest-fragment --no-cleanup --heavy-atoms-only` against
      `obabel -ismi FILE -r -osmi -e` on the records whose largest heavy-atom count is
      unique: the two must keep the same fragment; every difference is listed by kind.
  default flags: `vorlan largest-fragment --no-cleanup` against the same obabel run on
      every record of several fragments: the agreement and the kinds of difference.

obabel's -e makes it go on after a record it cannot read (it leaves that record out);
records are matched by their identifier. Needs obabel (Debian's openbabel package) and a
built vorlan. Not a test: it prints a report (and with --details, every difference).

Usage: scripts/compare_largest_fragment.py [--vorlan PATH] [--details] [TSV ...]
(default: molecules.tsv and the metal-containing rows of ../shared/data).
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DATA = os.path.join(ROOT, "..", "shared", "data")
DEFAULT_TSVS = [os.path.join(DATA, "reference", "molecules.tsv"),
                os.path.join(DATA, "raw", "metal_containing_from_moleculenet.tsv")]


def read_smiles(path):
    """The smiles column of a tab-separated file ('#' lines are comments)."""
    out = []
    col = None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if col is None:
                col = fields.index("smiles")
                continue
            if col < len(fields) and fields[col]:
                out.append(fields[col])
    return out


def run_lines(cmd, lines, tmp, name):
    """Runs cmd on a file of the given lines; returns its output lines split at tabs."""
    path = os.path.join(tmp, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines))
    res = subprocess.run(cmd + [path], capture_output=True, text=True, errors="replace")
    if res.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(cmd), res.returncode, res.stderr[-2000:]))
    return [line.split("\t") for line in res.stdout.splitlines()]


def first_field(rows):
    return [r[0] if r else "" for r in rows]


FORMULA = re.compile(r"([A-Z][a-z]?)(\d*)")


def atom_counts(formula):
    """(heavy atoms, atoms with hydrogens) of a Hill formula such as C2H3O2- ."""
    heavy = total = 0
    for element, n in FORMULA.findall(re.sub(r"[+-]\d*$", "", formula)):
        n = int(n) if n else 1
        total += n
        if element != "H":
            heavy += n
    return heavy, total


class Fragments:
    """Heavy-atom and all-atom counts of fragments, by their canonical SMILES."""

    def __init__(self, vorlan, tmp):
        self.vorlan, self.tmp, self.counts = vorlan, tmp, {}

    def add(self, smiles_list):
        todo = sorted({s for s in smiles_list if s and s not in self.counts})
        if not todo:
            return
        rows = run_lines([self.vorlan, "formula"], todo, self.tmp, "fragments.smi")
        for smi, f in zip(todo, first_field(rows)):
            self.counts[smi] = atom_counts(f) if not f.startswith("ERROR") else None

    def __getitem__(self, smiles):
        return self.counts.get(smiles)


def inchis(vorlan, smiles_list, tmp, name):
    rows = run_lines([vorlan, "inchi"], [s if s else "*" for s in smiles_list], tmp, name)
    return first_field(rows)


def obabel_choice(records, tmp):
    """obabel's kept fragment for each record (None where it could not read it)."""
    path = os.path.join(tmp, "obabel_in.smi")
    with open(path, "w", encoding="utf-8") as f:
        for i, smi in enumerate(records):
            f.write("%s\tR%d\n" % (smi, i))
    res = subprocess.run(["obabel", "-ismi", path, "-r", "-osmi", "-e"], capture_output=True,
                         text=True, errors="replace")
    kept = [None] * len(records)
    for line in res.stdout.splitlines():
        fields = line.split("\t")
        if len(fields) >= 2 and fields[1].strip().startswith("R"):
            kept[int(fields[1].strip()[1:])] = fields[0]
    return kept


def compare(args):
    records = []
    for path in args.tsv:
        records += [s for s in read_smiles(path) if "." in s]
    with tempfile.TemporaryDirectory() as tmp:
        canon = first_field(run_lines([args.vorlan, "smiles"], records, tmp, "records.smi"))
        # Records of several fragments by our reading (our canonical SMILES never joins
        # fragments by ring closures, so its dots separate fragments).
        keep = [i for i, c in enumerate(canon) if not c.startswith("ERROR") and "." in c]
        records = [records[i] for i in keep]
        canon = [canon[i] for i in keep]
        frags = Fragments(args.vorlan, tmp)
        frags.add([p for c in canon for p in c.split(".")])

        theirs = obabel_choice(records, tmp)
        their_inchi = inchis(args.vorlan, [t or "" for t in theirs], tmp, "theirs.smi")
        their_canon = first_field(run_lines([args.vorlan, "smiles"], [t or "*" for t in theirs],
                                            tmp, "theirs_canon.smi"))
        frags.add(their_canon)
        for label, flags in (("heavy atoms only", ["--heavy-atoms-only"]), ("default flags", [])):
            ours = first_field(run_lines([args.vorlan, "largest-fragment", "--no-cleanup"] + flags,
                                         records, tmp, "ours.smi"))
            frags.add(ours)
            our_inchi = inchis(args.vorlan, ours, tmp, "ours_inchi.smi")
            report(label, records, canon, ours, our_inchi, theirs, their_canon, their_inchi,
                   frags, unique_only=bool(flags), details=args.details)


def kind_of_difference(canon, ours, theirs, their_canon, our_inchi, their_inchi, frags):
    if theirs is None:
        return "obabel could not read the record"
    if ours.startswith("ERROR"):
        return "our reading failed: " + ours[:60]
    if their_canon.startswith("ERROR"):
        return "we cannot read the SMILES obabel wrote"
    if not our_inchi.startswith("InChI=") or not their_inchi.startswith("InChI="):
        return "no InChI for one side"
    mine, other = frags[ours], frags[their_canon]
    if mine is None or other is None:
        return "no formula for one side"
    if their_canon in canon.split("."):
        if other[0] == 0:
            return ("obabel keeps a hydrogen ion ([H-], [H+]): both tools count it as one atom, "
                    "a tie with a one-atom ion that obabel gives the first, we the heavier")
        if mine[0] == other[0]:
            return "equal heavy-atom counts: obabel keeps the first, we decide by " + (
                "hydrogens" if mine[1] != other[1] else "weight and SMILES")
        if mine[0] < other[0] and mine[1] > other[1]:
            return "we count hydrogens: more atoms with them, fewer heavy atoms"
        return "another fragment of the record (heavy %d against %d)" % (mine[0], other[0])
    if mine[0] == other[0]:
        return "the same heavy-atom count, but obabel wrote its fragment differently"
    return "obabel's fragment is none of ours (heavy %d against %d)" % (mine[0], other[0])


def report(label, records, canon, ours, our_inchi, theirs, their_canon, their_inchi, frags,
           unique_only, details):
    compared = agree = 0
    kinds = collections.Counter()
    examples = collections.defaultdict(list)
    for i, rec in enumerate(records):
        if unique_only:
            counts = [frags[p] for p in canon[i].split(".")]
            if any(c is None for c in counts):
                continue
            heavy = sorted((c[0] for c in counts), reverse=True)
            if len(heavy) > 1 and heavy[0] == heavy[1]:
                continue
        compared += 1
        if theirs[i] is not None and our_inchi[i].startswith("InChI=") and our_inchi[i] == their_inchi[i]:
            agree += 1
            continue
        kind = kind_of_difference(canon[i], ours[i], theirs[i], their_canon[i], our_inchi[i],
                                  their_inchi[i], frags)
        kinds[kind] += 1
        examples[kind].append((rec, ours[i], theirs[i]))
    what = "records of several fragments" + (", largest heavy-atom count unique" if unique_only else "")
    print("== %s: %d %s, same InChI %d (%.2f%%)" % (label, compared, what, agree,
                                                       100.0 * agree / max(compared, 1)))
    for kind, n in kinds.most_common():
        print("  %6d  %s" % (n, kind))
        for rec, o, t in examples[kind][: (None if details else 2)]:
            print("          %s\n            ours: %s\n            obabel: %s" % (rec, o, t))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--vorlan", default=os.path.join(ROOT, "build", "tools", "vorlan", "vorlan"))
    ap.add_argument("--details", action="store_true", help="list every difference")
    ap.add_argument("tsv", nargs="*", default=DEFAULT_TSVS)
    compare(ap.parse_args())


if __name__ == "__main__":
    main()
