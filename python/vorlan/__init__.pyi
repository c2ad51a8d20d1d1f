"""Types of the vorlan package, for editors and type checkers."""
from typing import Any, Iterable, Literal, Mapping, NamedTuple, Sequence, TypeVar, overload

from typing_extensions import TypedDict, Unpack

from ._vorlan import CleanupParameters as CleanupParameters
from ._vorlan import KekulizeError as KekulizeError
from ._vorlan import Mol as Mol
from ._vorlan import SanitizationError as SanitizationError
from ._vorlan import Tautomers as Tautomers
from ._vorlan import ValenceError as ValenceError

__version__: str
OPERATIONS: tuple[str, ...]

class Options(TypedDict, total=False):
    """The keyword options of every function: the CleanupParameters attributes."""
    tzbase: str
    normalizations: str
    acidbase_file: str
    fragment_file: str
    tautomer_transforms: str
    max_restarts: int
    prefer_organic: bool
    do_canonical: bool
    max_tautomers: int
    max_transforms: int
    tautomer_remove_sp3_stereo: bool
    tautomer_remove_bond_stereo: bool
    tautomer_remove_isotopic_hs: bool
    tautomer_reassign_stereo: bool
    chooser_use_atom_count: bool
    chooser_count_heavy_atoms_only: bool
    normalization_data: Iterable[Sequence[str]]
    fragment_data: Iterable[Sequence[str]]
    acidbase_data: Iterable[Sequence[str]]
    tautomer_transform_data: Iterable[Sequence[str]]

Params = CleanupParameters | str | Mapping[str, Any] | None
M = TypeVar("M", Mol, str)

@overload
def standardize_smiles(smiles: Mol | str, *, params: Params = None, explain: Literal[False] = False,
                       **options: Unpack[Options]) -> str: ...
@overload
def standardize_smiles(smiles: Mol | str, *, params: Params = None, explain: Literal[True],
                       **options: Unpack[Options]) -> tuple[str, list[str]]: ...

# The steps and parents: a Mol gives a Mol, a SMILES the canonical SMILES; with
# explain=True, (result, rule_lines).
def cleanup(mol: M, *, params: Params = None, explain: bool = False, **options: Unpack[Options]) -> Any: ...
def normalize(mol: M, *, params: Params = None, explain: bool = False, **options: Unpack[Options]) -> Any: ...
def reionize(mol: M, *, params: Params = None, explain: bool = False, **options: Unpack[Options]) -> Any: ...
def uncharge(mol: M, *, params: Params = None, explain: bool = False, **options: Unpack[Options]) -> Any: ...
def remove_fragments(mol: M, *, params: Params = None, explain: bool = False, **options: Unpack[Options]) -> Any: ...
def largest_fragment(mol: M, *, params: Params = None, explain: bool = False, **options: Unpack[Options]) -> Any: ...
def disconnect_metals(mol: M, *, params: Params = None, explain: bool = False, **options: Unpack[Options]) -> Any: ...
def fragment_parent(mol: M, *, skip_standardize: bool = False, params: Params = None, explain: bool = False,
                    **options: Unpack[Options]) -> Any: ...
def charge_parent(mol: M, *, skip_standardize: bool = False, params: Params = None, explain: bool = False,
                  **options: Unpack[Options]) -> Any: ...
def isotope_parent(mol: M, *, skip_standardize: bool = False, params: Params = None, explain: bool = False,
                   **options: Unpack[Options]) -> Any: ...
def stereo_parent(mol: M, *, skip_standardize: bool = False, params: Params = None, explain: bool = False,
                  **options: Unpack[Options]) -> Any: ...
def tautomer_parent(mol: M, *, skip_standardize: bool = False, params: Params = None, explain: bool = False,
                    **options: Unpack[Options]) -> Any: ...
def super_parent(mol: M, *, skip_standardize: bool = False, params: Params = None, explain: bool = False,
                 **options: Unpack[Options]) -> Any: ...
def tautomers(mol: M, *, skip_standardize: bool = False, params: Params = None, explain: bool = False,
              **options: Unpack[Options]) -> Any: ...
def canonical_tautomer(mol: M, *, skip_standardize: bool = False, params: Params = None, explain: bool = False,
                       **options: Unpack[Options]) -> Any: ...
def tautomer_key(mol: M, *, skip_standardize: bool = False, params: Params = None, explain: bool = False,
                 **options: Unpack[Options]) -> Any: ...
def validate(mol: Mol | str, *, params: Params = None, explain: bool = False, **options: Unpack[Options]) -> Any: ...

class BatchResult(NamedTuple):
    results: list[Any]
    errors: list[str | None]

def standardize_many(items: Iterable[Mol | str | None], *, how: str = "standardize", n_jobs: int = 1,
                     errors: Literal["coerce", "raise"] = "coerce", skip_standardize: bool = False,
                     params: Params = None, explain: bool = False, **options: Unpack[Options]) -> BatchResult: ...
