"""vorlan.pandas.standardize_column: result and error columns beside the frame's own."""
import math

import pandas as pd

import vorlan
import vorlan.pandas


def test_result_and_error_columns_keep_the_index_and_the_input():
    df = pd.DataFrame({"smiles": ["[Na]OC(=O)C", "C1CC", None, "OCC"], "id": list("abcd")},
                      index=[10, 11, 12, 13])
    out = vorlan.pandas.standardize_column(df, "smiles", how="charge_parent", n_jobs=2)
    assert list(df.columns) == ["smiles", "id"]  # the frame given is not changed
    assert list(out.columns) == ["smiles", "id", "smiles_charge_parent", "smiles_charge_parent_error"]
    assert list(out.index) == [10, 11, 12, 13]
    assert out["smiles_charge_parent"].tolist() == ["CC(=O)O", None, None, "CCO"]
    errors = out["smiles_charge_parent_error"].tolist()
    assert errors[0] is None and errors[3] is None
    assert errors[1].startswith("SMILES Parse Error") and errors[2] == "missing value: no SMILES"


def test_names_explanations_mols_and_lists():
    df = pd.DataFrame({"s": ["CC(=O)O[Na]", math.nan]})
    out = vorlan.pandas.standardize_column(df, "s", result_column="std", error_column="why", explain=True)
    assert out["std"].tolist() == ["[Na+].CC([O-])=O", None]
    assert out["std_explain"].tolist() == [["Removed covalent bond between Na and O"], None]
    assert out["why"].tolist() == [None, "missing value: no SMILES"]
    mols = pd.DataFrame({"mol": [vorlan.Mol.from_smiles("OCC")]})
    assert vorlan.pandas.standardize_column(mols, "mol", how="cleanup")["mol_cleanup"][0] == vorlan.Mol.from_smiles("CCO")
    messages = vorlan.pandas.standardize_column(df, "s", how="validate")["s_validate"].tolist()
    assert messages == [[], None]
    # vorlan.pandas loads on first use even without its own import.
    assert vorlan.pandas is __import__("vorlan.pandas").pandas
