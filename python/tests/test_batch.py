"""standardize_many: results in order, a failed record kept with its message, the two
error habits, threads, Mols, explanations, and every operation agreeing with its single
function."""
import math

import pytest

import vorlan
from vorlan import Mol

BAD = [
    (None, "missing value: no SMILES"),
    (math.nan, "missing value: no SMILES"),
    (3, "not a SMILES text or a Mol: int"),
    (b"CCO", "not a SMILES text or a Mol: bytes"),
    ("\ud800", "the SMILES cannot be encoded as UTF-8"),
    ("C1CC", "SMILES Parse Error: unclosed ring closure 1 at position 1 for input: 'C1CC'"),
    ("C(C)(C)(C)(C)C", "Explicit valence for atom # 0 C, 5, is greater than permitted"),
    ("c1cccc1", "Can't kekulize mol."),
]


def test_bad_records_keep_their_place_and_say_why():
    items, expected = [], []
    for bad, message in BAD:
        items += ["OCC", bad]
        expected += [("CCO", None), (None, message)]
    results, errors = vorlan.standardize_many(items, n_jobs=3)
    assert len(results) == len(errors) == len(items)
    for (result, error), (want, message) in zip(zip(results, errors), expected):
        assert result == want
        assert (error is None) == (message is None)
        if message:
            assert error.startswith(message), error


@pytest.mark.parametrize("items, error, message", [
    (["CCO", "C1CC", "C(C)(C)(C)(C)C"], ValueError, "^record 1: SMILES Parse Error"),
    (["CCO", "CC", "C(C)(C)(C)(C)C"], vorlan.ValenceError, "^record 2: Explicit valence"),
    (["CCO", None], TypeError, "^record 1: missing value"),
])
def test_errors_raise(items, error, message):
    with pytest.raises(error, match=message):
        vorlan.standardize_many(items, errors="raise", n_jobs=2)


def test_arguments_are_checked_before_any_record():
    with pytest.raises(ValueError, match="errors must be 'coerce' or 'raise'"):
        vorlan.standardize_many(["CCO"], errors="ignore")
    with pytest.raises(ValueError, match="n_jobs must be 1 or more"):
        vorlan.standardize_many(["CCO"], n_jobs=0)
    with pytest.raises(ValueError, match="unknown operation 'tidy'"):
        vorlan.standardize_many([], how="tidy")
    # A rule source that cannot be used is the call's error, even with no records.
    with pytest.raises(OSError, match="Bad input file"):
        vorlan.standardize_many([], normalizations="/no/such/file")
    with pytest.raises(ValueError, match="rule 'split' cannot be applied in place"):
        vorlan.standardize_many(["CCO"], how="charge_parent", normalization_data=[("split", "[C:1][O:2]>>[C:1].[O:2]")])
    assert vorlan.standardize_many([]) == ([], [])


def test_thread_counts_give_one_result(sample_smiles):
    one = vorlan.standardize_many(sample_smiles, n_jobs=1)
    assert sum(e is not None for e in one.errors) < len(sample_smiles) // 50
    for n_jobs in (2, 4, -1, -2):
        assert vorlan.standardize_many(iter(sample_smiles), n_jobs=n_jobs) == one, n_jobs


@pytest.mark.parametrize("how", vorlan.OPERATIONS)
def test_each_operation_in_a_batch_equals_its_function(how, sample_smiles):
    function = vorlan.standardize_smiles if how == "standardize" else getattr(vorlan, how)
    # The tautomer operations take milliseconds a molecule: fewer of them.
    smiles = sample_smiles[::(20 if "tautomer" in how or how == "super_parent" else 3)]
    expected = []
    for s in smiles:
        try:
            expected.append((function(s), None))
        except (ValueError, RuntimeError) as e:
            expected.append((None, str(e)))
    batch = vorlan.standardize_many(smiles, how=how, n_jobs=2)
    assert list(zip(batch.results, batch.errors)) == expected


def test_mols_in_mols_out_and_explanations():
    mols = [Mol.from_smiles("CC(=O)O[Na]", sanitize=False), "CC(=O)O[Na]", Mol.from_smiles("CCO")]
    results, errors = vorlan.standardize_many(mols, how="charge_parent", explain=True)
    assert errors == [None] * 3
    (mol, lines), (text, same_lines), (ethanol, nothing) = results
    assert isinstance(mol, Mol) and mol.to_smiles() == text == "CC(=O)O"
    assert lines == same_lines and "Removed covalent bond between Na and O" in lines
    assert ethanol == Mol.from_smiles("OCC") and nothing == []
    # The Mols given are not changed.
    assert mols[0].num_atoms == 5


def test_ctrl_c_stops_a_long_batch(sample_smiles):
    """A batch of a minute or more answers SIGINT with KeyboardInterrupt within seconds."""
    import subprocess
    import sys
    script = """
import os, signal, sys, threading, vorlan
smiles = sys.stdin.read().split()
threading.Timer(0.5, lambda: os.kill(os.getpid(), signal.SIGINT)).start()
try:
    vorlan.standardize_many(smiles, how="super_parent", n_jobs=1)
except KeyboardInterrupt:
    print("interrupted")
"""
    out = subprocess.run([sys.executable, "-c", script], input="\n".join(sample_smiles * 20), capture_output=True,
                         text=True, timeout=40)
    assert out.stdout.strip() == "interrupted"
