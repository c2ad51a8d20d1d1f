"""Where the shared reference data is, and the SMILES of molecules.tsv (for the tests and
the benchmarks)."""
import csv
import os
import pathlib

DATA = pathlib.Path(os.environ.get("VORLAN_SHARED_DATA", pathlib.Path(__file__).resolve().parents[3] / "shared" / "data"))


def molecules_path(data=DATA):
    return pathlib.Path(data) / "reference" / "molecules.tsv"


def read_reference_smiles(path=None):
    """The SMILES column of molecules.tsv, in file order."""
    with open(path or molecules_path(), newline="") as f:
        rows = csv.reader((line for line in f if not line.startswith("#")), delimiter="\t")
        header = next(rows)
        column = header.index("smiles")
        return [row[column] for row in rows]
