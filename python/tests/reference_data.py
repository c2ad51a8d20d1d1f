"""Where the reference data is, and the SMILES of molecules.tsv (for the tests and the
benchmarks). Under CTest, VORLAN_TEST_DATA names the directory the build was configured with
(empty when configured with -DVORLAN_TEST_DATA=OFF); run by hand, ../shared/data beside the
checkout when it is there, else the sample the repository carries in tests/data."""
import csv
import os
import pathlib

_ROOT = pathlib.Path(__file__).resolve().parents[2]


def _data_dir():
    if "VORLAN_TEST_DATA" in os.environ:
        return pathlib.Path(os.environ["VORLAN_TEST_DATA"]) if os.environ["VORLAN_TEST_DATA"] else None
    shared = _ROOT.parent / "shared" / "data"
    return shared if (shared / "reference" / "molecules.tsv").exists() else _ROOT / "tests" / "data"


#: The data directory, or None when the build skips the tests that need it.
DATA = _data_dir()


def molecules_path(data=None):
    return pathlib.Path(data or DATA) / "reference" / "molecules.tsv"


def read_reference_smiles(path=None):
    """The SMILES column of molecules.tsv, in file order."""
    with open(path or molecules_path(), newline="") as f:
        rows = csv.reader((line for line in f if not line.startswith("#")), delimiter="\t")
        header = next(rows)
        column = header.index("smiles")
        return [row[column] for row in rows]
