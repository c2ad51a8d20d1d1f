"""Chemical structure standardization: the Vorlan toolkit and its standardizer in Python.

    >>> import vorlan
    >>> vorlan.standardize_smiles("[Na]OC(=O)c1ccccc1")
    '[Na+].[O-]C(=O)c1ccccc1'
    >>> vorlan.charge_parent("[Na]OC(=O)c1ccccc1")
    'O=C(O)c1ccccc1'
    >>> mol = vorlan.Mol.from_smiles("OCC")
    >>> mol.to_smiles(), mol.formula(), mol.inchikey()
    ('CCO', 'C2H6O', 'LFQSCWFLJHTTHZ-UHFFFAOYSA-N')
    >>> vorlan.Mol.from_molblock(mol.to_molblock()) == mol
    True

Every standardizer function takes a Mol or a SMILES: given a SMILES it returns the
canonical SMILES of the result, given a Mol a new Mol. Each takes params= (a
CleanupParameters, a JSON parameter document as text, or a dict of that document) and
keyword options named like the CleanupParameters attributes (max_restarts=50,
prefer_organic=True, normalization_data=[(name, smarts)], ...), set over params.
explain=True returns (result, rule_lines): the lines of the rules that fired.

standardize_many runs any of them over a list on several threads, a failed record giving
None and its error message instead of an exception. vorlan.pandas and vorlan.dask do the
same for DataFrame columns.

Errors: ValueError for bad input (a SMILES syntax error names its position),
SanitizationError (a ValueError; ValenceError, KekulizeError) for structures that cannot be
sanitized, OSError for rule files that cannot be read.
"""
from typing import NamedTuple

from . import _vorlan as _core
from ._vorlan import CleanupParameters, KekulizeError, Mol, SanitizationError, Tautomers, ValenceError

__version__ = _core.__version__

#: The operation names standardize_many(how=...) and the pandas and Dask helpers take.
OPERATIONS = _core.operations()

__all__ = [
    "Mol", "CleanupParameters", "SanitizationError", "ValenceError", "KekulizeError", "Tautomers", "OPERATIONS",
    "BatchResult", "standardize_smiles", "standardize_many", "validate",
]

_OPTIONS = """
mol is a Mol or a SMILES: a SMILES gives the canonical SMILES of the result, a Mol a new Mol.
params is a CleanupParameters, a JSON parameter document (text or dict) or None for the
defaults; keyword options named like the CleanupParameters attributes are set over it.
With explain=True the result is (result, rule_lines), the lines of the rules that fired.
"""


def _operation(how, summary, parent=False):
    """A module function that runs the operation `how` of the compiled core."""
    if parent:
        def function(mol, *, skip_standardize=False, params=None, explain=False, **options):
            return _core.run(how, mol, params, options, skip_standardize, explain)
    else:
        def function(mol, *, params=None, explain=False, **options):
            return _core.run(how, mol, params, options, False, explain)
    function.__name__ = function.__qualname__ = how
    function.__doc__ = summary.strip() + "\n" + _OPTIONS
    __all__.append(how)
    return function


def standardize_smiles(smiles, *, params=None, explain=False, **options):
    """The canonical SMILES of the cleaned structure: explicit hydrogens removed, metal
    bonds broken, functional groups normalized, charges moved to the strongest acids,
    stereo recomputed. smiles may also be a Mol; the result is always a SMILES.

    A SMILES is read without sanitization (the cleanup sanitizes). A structure that a
    normalization rule leaves unsanitizable is refused with a ValueError naming the rule.
    Options: normalizations, normalization_data, max_restarts, acidbase_file, acidbase_data.
    With explain=True the result is (smiles, rule_lines).

    Raises ValueError for a SMILES syntax error (with its position), SanitizationError for
    a structure the toolkit cannot sanitize.
    """
    return _core.run("standardize", smiles, params, options, False, explain)


cleanup = _operation("cleanup", """
The cleanup of standardize_smiles, as a molecule: explicit hydrogens removed, metal bonds
broken, groups normalized, charges moved to the strongest acids, stereo recomputed.
""")
normalize = _operation("normalize", """
Functional groups rewritten into one standard drawing by the normalization transforms
(the copying algorithm, fragment by fragment). Options: normalizations,
normalization_data, max_restarts.
""")
reionize = _operation("reionize", """
Charges of free metals and halogens corrected, then protons moved so that the strongest
acids are the ionized ones. Options: acidbase_file, acidbase_data.
""")
uncharge = _operation("uncharge", """
Neutralized as far as proton changes allow; anions that balance a charge that cannot be
removed (a quaternary ammonium, a metal ion) stay. Option: do_canonical.
""")
remove_fragments = _operation("remove_fragments", """
Salt and solvent fragments removed by the fragment patterns; when one pattern would remove
every fragment left, they stay. Options: fragment_file, fragment_data.
""")
largest_fragment = _operation("largest_fragment", """
The largest fragment: most atoms (hydrogens counted), then largest weight, then smallest
canonical SMILES. Options: prefer_organic, chooser_use_atom_count,
chooser_count_heavy_atoms_only.
""")
disconnect_metals = _operation("disconnect_metals", """
Bonds between metals and the atoms carrying their counter-charge broken, the charges
adjusted.
""")
fragment_parent = _operation("fragment_parent", """
The largest fragment of the cleaned structure (skip_standardize=True: no cleanup first).
Option: prefer_organic, and the cleanup's.
""", parent=True)
charge_parent = _operation("charge_parent", """
The fragment parent, uncharged and cleaned again. Options: prefer_organic, do_canonical,
and the cleanup's.
""", parent=True)
isotope_parent = _operation("isotope_parent", """
The cleaned structure without isotopes (hydrogen atoms kept only for their isotope go).
""", parent=True)
stereo_parent = _operation("stereo_parent", """
The cleaned structure without stereochemistry.
""", parent=True)
tautomer_parent = _operation("tautomer_parent", """
The canonical tautomer of the cleaned structure, cleaned again. Options: the tautomer
limits, flags and rules (max_tautomers, max_transforms, tautomer_transforms,
tautomer_transform_data, tautomer_remove_*), and the cleanup's.
""", parent=True)
super_parent = _operation("super_parent", """
All parents at once: the largest fragment, uncharged, without isotopes and stereo, as its
canonical tautomer, cleaned. Two structures with one super parent differ only in salts,
charge, isotopes, stereo or tautomer.
""", parent=True)
tautomers = _operation("tautomers", """
Every tautomer the tautomer rules reach from the cleaned structure (skip_standardize=True:
from the structure as given), as Tautomers(tautomers, status): the tautomers ascending by
canonical SMILES (Mols for a Mol given), and "completed", "max tautomers reached" or "max
transforms reached". Options: max_tautomers, max_transforms, tautomer_transforms,
tautomer_transform_data, the four tautomer_* flags, and the cleanup's.
""", parent=True)
canonical_tautomer = _operation("canonical_tautomer", """
The canonical tautomer (best score, ties to the smallest canonical SMILES) of the cleaned
structure (skip_standardize=True: of the structure as given). Options as for tautomers.
""", parent=True)

tautomer_key = _operation("tautomer_key", """
The tautomer-insensitive identity key: the representative structure that every tautomer of
the cleaned structure (skip_standardize=True: of the structure as given) shares, whatever its
atom order or Kekulé drawing. For a SMILES it is the representative's canonical SMILES, the
key; for a Mol, the representative. Different formulas, net charges, skeletons, conjugate
acids and bases, isotopologues and stereoisomers away from mobile positions never share one.
""", parent=True)


def validate(mol, *, params=None, explain=False, **options):
    """The validation messages of a Mol or a SMILES (read with sanitization), in order:
    "ERROR: [NoAtomValidation] ...", "INFO: [FragmentValidation] <name> is present",
    "INFO: [NeutralValidation] ...", "INFO: [IsotopeValidation] ...". Empty when there is
    nothing to report. params and options are accepted for uniformity and not read.
    """
    return _core.run("validate", mol, params, options, False, explain)


class BatchResult(NamedTuple):
    """What standardize_many returns: results[i] is the result of record i, or None when
    it failed, and errors[i] is then its error message (None when it succeeded)."""
    results: list
    errors: list


def standardize_many(items, *, how="standardize", n_jobs=1, errors="coerce", skip_standardize=False,
                     params=None, explain=False, **options):
    """One operation (how: "standardize" or any name of OPERATIONS) over many SMILES or Mols,
    on n_jobs threads with the GIL released (-1 every processor, -2 all but one), results in
    input order. The parameters are read and the rules loaded once for the whole batch.

    errors="coerce": a record that fails (a syntax error, a valence error, a missing value)
    gives None in results and its message in errors; the others go on. errors="raise":
    the first failed record's exception is raised, its message prefixed with
    "record <index>: ".

    Returns BatchResult(results, errors). With explain=True each result is (result,
    rule_lines). The records run in chunks of about a quarter of a second, so that Ctrl-C
    (KeyboardInterrupt) stops a long batch soon.
    """
    if errors not in ("coerce", "raise"):
        raise ValueError(f"errors must be 'coerce' or 'raise', not {errors!r}")
    results, messages = _core.run_many(how, items, n_jobs, params, options, skip_standardize, explain,
                                       errors == "raise")
    return BatchResult(results, messages)


def __getattr__(name):
    # vorlan.pandas and vorlan.dask load on first use: pandas and Dask are slow to import
    # and not every user has them.
    if name in ("pandas", "dask"):
        import importlib
        return importlib.import_module(f".{name}", __name__)
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
