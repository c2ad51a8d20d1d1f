"""Mol: reading, writing, identifiers, equality, pickling and the mapping of errors."""
import pickle
import subprocess
import sys

import pytest

import vorlan
from vorlan import Mol


def test_reading_and_writing():
    mol = Mol.from_smiles("OCC")
    assert mol.num_atoms == 3
    assert mol.to_smiles() == "CCO"
    assert mol.to_smiles(canonical=False) == "OCC"
    phenol = Mol.from_smiles("c1ccccc1O")
    kekule = phenol.to_smiles(kekule=True)
    assert kekule.count("=") == 3 and "c" not in kekule
    assert Mol.from_smiles(kekule) == phenol
    # Without sanitization the graph stays as written, explicit hydrogen included.
    assert Mol.from_smiles("[H]OC", sanitize=False).num_atoms == 3
    assert Mol.from_smiles("[H]OC").num_atoms == 2


@pytest.mark.parametrize("smiles, formula, charged, inchikey", [
    ("CCO", "C2H6O", "C2H6O", "LFQSCWFLJHTTHZ-UHFFFAOYSA-N"),
    ("CC(=O)[O-]", "C2H3O2", "C2H3O2-", "QTBSBXVTEAMEQO-UHFFFAOYSA-M"),
    ("C[N+](C)(C)C", "C4H12N", "C4H12N+", "QEMXHQIAXOOASZ-UHFFFAOYSA-N"),
])
def test_identifiers(smiles, formula, charged, inchikey):
    mol = Mol.from_smiles(smiles)
    assert mol.formula() == charged
    assert mol.formula(charge=False) == formula
    assert mol.inchikey() == inchikey
    assert mol.inchi().startswith("InChI=1S/")


def test_inchi_options_and_failure():
    assert Mol.from_smiles("CC(=O)O").inchi("FixedH RecMet SNon") == "InChI=1/C2H4O2/c1-2(3)4/h1H3,(H,3,4)/f/h3H"
    with pytest.raises(ValueError, match="InChI failed: .*atom 0"):
        Mol.from_smiles("*CC").inchi()
    with pytest.raises(ValueError, match="InChI failed"):
        Mol.from_smiles("*CC").inchikey()


def test_equality_is_by_canonical_smiles():
    a, b = Mol.from_smiles("OCC"), Mol.from_smiles("C(O)C")
    assert a == b and hash(a) == hash(b)
    assert a != Mol.from_smiles("COC")
    assert a != "CCO"
    assert len({a, b, Mol.from_smiles("COC")}) == 2
    assert repr(a) == "Mol('CCO')"


def test_pickles_round_trip_in_and_across_processes(sample_smiles):
    mols = [Mol.from_smiles(s) for s in sample_smiles if vorlan.standardize_many([s]).errors[0] is None]
    assert len(mols) > 0.9 * len(sample_smiles)
    expected = [m.to_smiles() for m in mols]
    assert [pickle.loads(pickle.dumps(m)).to_smiles() for m in mols] == expected
    # Another interpreter reads the same bytes to the same molecules.
    script = "import pickle, sys; print('\\n'.join(m.to_smiles() for m in pickle.load(sys.stdin.buffer)))"
    out = subprocess.run([sys.executable, "-c", script], input=pickle.dumps(mols), capture_output=True, check=True)
    assert out.stdout.decode().splitlines() == expected


def test_molblocks_round_trip(sample_smiles):
    mols = [Mol.from_smiles(s) for s in sample_smiles if vorlan.standardize_many([s]).errors[0] is None]
    differ = [m.to_smiles() for m in mols if Mol.from_molblock(m.to_molblock()) != m]
    assert differ == []
    ala = Mol.from_smiles("C[C@H](N)C(=O)O")
    v3000 = ala.to_molblock(force_v3000=True)
    assert "V3000" in v3000 and v3000.endswith("M  END\n") and Mol.from_molblock(v3000) == ala
    # Explicit hydrogens of the block are atoms until sanitization removes them.
    water = "\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n" + "".join(
        f"    0.0000    0.0000    0.0000 {e:<3} 0  0  0  0  0  0  0  0  0  0  0  0\n" for e in "OHH") + \
        "  1  2  1  0\n  1  3  1  0\nM  END\n"
    assert Mol.from_molblock(water).num_atoms == 1
    assert Mol.from_molblock(water, sanitize=False).num_atoms == 3


def test_bad_molblocks_name_the_line():
    with pytest.raises(ValueError, match="line 4: number of atoms"):
        Mol.from_molblock("title\n\n\n  x\n")


def test_damaged_pickle_is_refused():
    data = bytearray(pickle.dumps(Mol.from_smiles("c1ccccc1CCN")))
    data[len(data) // 2] ^= 0xFF
    with pytest.raises((ValueError, pickle.UnpicklingError)):
        pickle.loads(bytes(data))


@pytest.mark.parametrize("smiles, error, message, atoms", [
    ("C1CC", ValueError, "unclosed ring closure 1 at position 1", None),
    ("CC)C", ValueError, "at position 2", None),
    ("C(C)(C)(C)(C)C", vorlan.ValenceError, "Explicit valence for atom # 0 C, 5", (0,)),
    ("c1cccc1", vorlan.KekulizeError, "kekulize", (0, 1, 2, 3, 4)),
])
def test_errors_say_what_and_where(smiles, error, message, atoms):
    with pytest.raises(error, match=message) as raised:
        Mol.from_smiles(smiles)
    assert isinstance(raised.value, ValueError)
    if atoms is not None:
        assert isinstance(raised.value, vorlan.SanitizationError)
        assert raised.value.atom_indices == atoms
    else:
        assert not isinstance(raised.value, vorlan.SanitizationError)
