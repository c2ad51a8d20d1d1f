"""standardize_many over a file of SMILES lines on one thread, written as the vorlan
command writes them ("result<TAB>identifier", "ERROR: message" for a failed record), for
timing the whole process against `vorlan standardize FILE`:

    PYTHONPATH=build/python /usr/bin/python3 python/benchmarks/standardize_file.py FILE > out.txt
"""
import sys

import vorlan


def main(path):
    smiles, ids = [], []
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        for line in f:
            text, _, identifier = line.rstrip("\r\n").partition(" ")
            smiles.append(text)
            ids.append(identifier)
    results, errors = vorlan.standardize_many(smiles, n_jobs=1)
    out = [f"{r}\t{i}" if e is None else "ERROR: " + " ".join(e.split()) + f"\t{i}"
           for r, e, i in zip(results, errors, ids)]
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
