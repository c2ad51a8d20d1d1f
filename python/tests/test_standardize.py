"""The standardizer functions: results, SMILES or Mol in and out, options and params,
explanations, errors, and agreement with the vorlan command over the reference molecules."""
import doctest
import json
import os
import subprocess
import sys

import pytest

import vorlan
from vorlan import Mol

CASES = [
    ("standardize_smiles", "[H]OC(=O)C", "CC(=O)O"),
    ("standardize_smiles", "[Na]OC(=O)c1ccccc1", "[Na+].[O-]C(=O)c1ccccc1"),
    ("cleanup", "C[S+2]([O-])([O-])C", "CS(C)(=O)=O"),
    ("normalize", "C[S+2]([O-])([O-])C", "CS(C)(=O)=O"),
    ("reionize", "[O-]c1ccc(C(=O)O)cc1", "[O-]C(=O)c1ccc(O)cc1"),
    ("uncharge", "CC(=O)[O-]", "CC(=O)O"),
    ("remove_fragments", "CC(=O)O.Cl", "CC(=O)O"),
    ("largest_fragment", "CC(=O)[O-].[Na+]", "CC([O-])=O"),
    ("disconnect_metals", "CC(=O)O[Na]", "[Na+].CC([O-])=O"),
    ("fragment_parent", "[Na]OC(=O)C.O", "CC([O-])=O"),
    ("charge_parent", "[Na]OC(=O)C.O", "CC(=O)O"),
    ("isotope_parent", "[13CH3]C(=O)O", "CC(=O)O"),
    ("stereo_parent", "C[C@H](N)C(=O)O", "CC(N)C(=O)O"),
    ("tautomer_parent", "Oc1ccccn1", "O=c1cccc[nH]1"),
    ("super_parent", "[Na+].[O-]c1ccccn1.[2H]C", "O=c1cccc[nH]1"),
    ("super_parent", "C[C@H](N)C(=O)[O-].[Na+]", "CC(N)C(=O)O"),
    ("canonical_tautomer", "CC(=O)C", "CC(C)=O"),
    ("tautomer_key", "Oc1ccccn1", "O=c1cccc[nH]1"),
    ("validate", "CC(=O)[O-].[Na+]", ["INFO: [FragmentValidation] sodium is present",
                                      "INFO: [FragmentValidation] acetate/acetic acid is present"]),
    ("validate", "CCO", []),
]


@pytest.mark.parametrize("name, smiles, expected", CASES)
def test_each_function_on_smiles_and_on_mol(name, smiles, expected):
    function = getattr(vorlan, name)
    assert function(smiles) == expected
    # A Mol gives a Mol (validate: the same messages; standardize_smiles: always text).
    result = function(Mol.from_smiles(smiles))
    if isinstance(expected, str) and name != "standardize_smiles":
        assert isinstance(result, Mol) and result.to_smiles() == expected
    else:
        assert result == expected


def test_tautomers_come_with_their_status():
    result = vorlan.tautomers("Oc1ccccn1")
    assert isinstance(result, vorlan.Tautomers)
    assert result == (["O=C1CC=CC=N1", "O=c1cccc[nH]1", "Oc1ccccn1"], "completed")
    from_mol = vorlan.tautomers(Mol.from_smiles("Oc1ccccn1"))
    assert [m.to_smiles() for m in from_mol.tautomers] == result.tautomers and from_mol.status == "completed"
    # A limit stops the enumeration, says so in the status, and warns through logging.
    import logging
    records = []
    handler = logging.Handler()
    handler.emit = records.append
    logging.getLogger("vorlan").addHandler(handler)
    try:
        limited = vorlan.tautomers("CC(=O)CC(=O)C", max_tautomers=2)
    finally:
        logging.getLogger("vorlan").removeHandler(handler)
    assert limited.status == "max tautomers reached" and len(limited.tautomers) == 2
    assert [r.getMessage() for r in records] == ["Tautomer enumeration stopped at 2 tautomers: max tautomers reached"]
    # Without the cleanup the structure is taken as given.
    assert vorlan.tautomers("CC(=O)O[Na]", skip_standardize=True).tautomers[-1] == "CC(=O)O[Na]"


def test_docstring_examples():
    for module in (vorlan, vorlan.pandas):
        failed, tried = doctest.testmod(module)
        assert tried > 0 and failed == 0, module.__name__


def test_every_public_function_has_a_stub_and_help():
    import ast
    import pathlib
    stub = ast.parse(pathlib.Path(vorlan.__file__).with_suffix(".pyi").read_text())
    stubbed = {n.name for n in ast.walk(stub) if isinstance(n, ast.FunctionDef)}
    functions = {name for name in vorlan.__all__ if callable(getattr(vorlan, name))
                 and not isinstance(getattr(vorlan, name), type)}
    assert functions <= stubbed
    assert set(vorlan.OPERATIONS) - {"standardize"} <= functions
    for name in functions:
        assert len(getattr(vorlan, name).__doc__) > 80, name


def test_options_params_and_their_equivalents():
    sulfone = "C[S+2]([O-])([O-])C"
    unchanged = "C[S+2](C)([O-])[O-]"
    assert vorlan.standardize_smiles(sulfone, max_restarts=0) == unchanged
    shared = vorlan.CleanupParameters(max_restarts=0)
    for params in (shared, '{"maxRestarts": 0}', {"maxRestarts": 0}):
        assert vorlan.standardize_smiles(sulfone, params=params) == unchanged
    # Options are set over params.
    assert vorlan.standardize_smiles(sulfone, params=shared, max_restarts=5) == "CS(C)(=O)=O"
    assert vorlan.CleanupParameters(shared, prefer_organic=True) == vorlan.CleanupParameters(
        max_restarts=0, prefer_organic=True)
    # An in-memory rule replaces the built-in transforms.
    rule = [("Nitro", "[N,P,As,Sb;X3:1](=[O,S,Se,Te:2])=[O,S,Se,Te:3]>>[*+1:1]([*-1:2])=[*:3]")]
    assert vorlan.normalize("C[S+2]([O-])([O-])C", normalization_data=rule) == unchanged
    assert vorlan.fragment_parent("c1ccccc1.CCCCCCCCCC", prefer_organic=True) == "CCCCCCCCCC"


def test_parameter_records():
    p = vorlan.CleanupParameters(max_restarts=7, fragment_data=[["salt", "[Na+]"]])
    assert (p.max_restarts, p.fragment_data, p.do_canonical) == (7, [("salt", "[Na+]")], True)
    assert repr(p) == "CleanupParameters(max_restarts=7, fragment_data=[('salt', '[Na+]')])"
    import pickle
    assert pickle.loads(pickle.dumps(p)) == p
    with pytest.raises(AttributeError):
        p.max_restarts = 3
    assert vorlan.CleanupParameters(p, fragment_data=[]).fragment_data == []
    document = {"maxRestarts": 3, "fragmentData": [{"name": "a", "smarts": "[Na+]"}]}
    assert vorlan.CleanupParameters(document) == vorlan.CleanupParameters(json.dumps(document)) == \
        vorlan.CleanupParameters(max_restarts=3, fragment_data=[("a", "[Na+]")])
    with pytest.warns(UserWarning, match="params: empty transformation name or SMARTS"):
        vorlan.CleanupParameters({"normalizationData": [{"name": "no smarts"}]})


@pytest.mark.parametrize("options, error, message", [
    ({"max_restart": 3}, TypeError, "unknown option 'max_restart'"),
    ({"max_restarts": -1}, ValueError, "max_restarts must be a whole number"),
    ({"max_restarts": 2.5}, TypeError, "max_restarts must be an int, not float"),
    ({"prefer_organic": 1}, TypeError, "prefer_organic must be a bool"),
    ({"normalizations": 3}, TypeError, "normalizations must be a str"),
    ({"normalization_data": [("only a name",)]}, TypeError, "rows must be sequences of 2 str"),
    ({"params": "{not json"}, ValueError, "params is not a JSON parameter document"),
    ({"params": 42}, TypeError, "params must be a CleanupParameters"),
    ({"normalizations": "/no/such/rules.txt"}, OSError, "Bad input file /no/such/rules.txt"),
    ({"normalization_data": [("broken", "[C:1>>[C:1]")]}, ValueError, "Failed parsing reaction SMARTS"),
])
def test_bad_options_are_refused(options, error, message):
    with pytest.raises(error, match=message):
        vorlan.standardize_smiles("CCO", **options)


def test_explain_lists_the_rules_that_fired():
    smiles, lines = vorlan.standardize_smiles("C[S+2]([O-])([O-])CC(=O)O[Na]", explain=True)
    assert smiles == "[Na+].CS(=O)(=O)CC([O-])=O"
    assert lines == ["Removed covalent bond between Na and O", "Rule applied: Sulfone to S(=O)(=O)"]
    assert vorlan.standardize_smiles("CCO", explain=True) == ("CCO", [])
    mol, lines = vorlan.charge_parent(Mol.from_smiles("CC(=O)[O-].[Na+]"), explain=True)
    assert mol == Mol.from_smiles("CC(=O)O") and "Removed negative charge." in lines


def test_skip_standardize():
    mixture = "C[S+2]([O-])([O-])C.[2H]C"
    assert vorlan.isotope_parent(mixture) == "C.CS(C)(=O)=O"
    assert vorlan.isotope_parent(mixture, skip_standardize=True) == "C.C[S+2](C)([O-])[O-]"


@pytest.mark.parametrize("name", ["standardize_smiles", "cleanup", "charge_parent", "tautomer_parent", "super_parent",
                                  "tautomers", "canonical_tautomer"])
def test_a_rule_that_leaves_an_unsanitizable_structure_is_refused(name):
    """Every function that cleans refuses, naming the rule, before a later step fails on it."""
    with pytest.raises(ValueError, match="normalization rule 'lose NH' made a structure that fails sanitization"):
        getattr(vorlan, name)("Cc1cc[nH]c1", normalization_data=[("lose NH", "[nH:1]>>[nH0:1]")])


def test_parse_and_sanitization_errors():
    with pytest.raises(ValueError, match="at position 1 for input: 'C1CC'"):
        vorlan.standardize_smiles("C1CC")
    with pytest.raises(vorlan.ValenceError, match="atom # 0 C, 5"):
        vorlan.charge_parent("C(C)(C)(C)(C)C")
    with pytest.raises(TypeError, match="not a SMILES text or a Mol: int"):
        vorlan.cleanup(42)


@pytest.mark.parametrize("how, command", [
    ("standardize", ["standardize"]),
    ("canonical_tautomer", ["canonical-tautomer", "--time-budget-ms", "0", "--threads", "2"]),
    ("tautomers", ["tautomers", "--time-budget-ms", "0", "--threads", "2"]),
    ("charge_parent", ["parent", "--kind", "charge", "--threads", "2"]),
    ("super_parent", ["parent", "--kind", "super", "--time-budget-ms", "0", "--threads", "2"]),
    ("tautomer_key", ["tautomer-key", "--threads", "2"]),
])
def test_agrees_with_the_vorlan_command(how, command, reference_smiles, sample_smiles, tmp_path):
    """The module's result or error is the command's: for every reference molecule, and for
    half the sample for the others (the tautomer operations take milliseconds a molecule)."""
    cli = os.environ.get("VORLAN_CLI")
    if not cli:
        pytest.skip("VORLAN_CLI names no vorlan command")
    smiles = reference_smiles if how == "standardize" else sample_smiles[::2]
    path = tmp_path / "molecules.smi"
    path.write_text("\n".join(smiles) + "\n")
    lines = subprocess.run([cli, *command, str(path)], capture_output=True, text=True, check=True).stdout
    expected = [line.split("\t")[0] for line in lines.splitlines()]
    batch = vorlan.standardize_many(smiles, how=how, n_jobs=2)
    got = ["ERROR: " + " ".join(e.split()) if e else " ".join(r.tautomers) if how == "tautomers" else r
           for r, e in zip(batch.results, batch.errors)]
    assert len(got) == len(expected)
    differ = [(s, g, x) for s, g, x in zip(smiles, got, expected) if g != x]
    assert differ == []
