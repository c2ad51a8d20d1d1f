"""pandas columns through the standardizer.

    >>> import pandas as pd, vorlan.pandas
    >>> df = pd.DataFrame({"smiles": ["[Na]OC(=O)C", "C1CC"]})
    >>> out = vorlan.pandas.standardize_column(df, "smiles", how="charge_parent")
    >>> out["smiles_charge_parent"].tolist()
    ['CC(=O)O', None]
"""
import pandas as _pd

from . import standardize_many


def standardize_column(df, column, how="standardize", *, n_jobs=1, result_column=None, error_column=None,
                       skip_standardize=False, params=None, explain=False, **options):
    """A copy of df with the results of one operation over df[column] (SMILES or Mols) added.

    how is "standardize" or any name of vorlan.OPERATIONS ("cleanup", "uncharge",
    "fragment_parent", "validate", ...). The result column (default "<column>_<how>") holds
    each row's result, None where it failed; the error column (default "<result>_error")
    the message of a failed row, None elsewhere; with explain=True a "<result>_explain"
    column holds the lines of the rules that fired. A missing value (None, NaN) is a failed
    row. n_jobs, skip_standardize, params and the keyword options are those of
    vorlan.standardize_many. The frame given is not changed.
    """
    result_column = result_column or f"{column}_{how}"
    error_column = error_column or f"{result_column}_error"
    batch = standardize_many(df[column].tolist(), how=how, n_jobs=n_jobs, skip_standardize=skip_standardize,
                             params=params, explain=explain, **options)
    results = batch.results
    out = df.copy(deep=False)
    if explain:
        out[f"{result_column}_explain"] = _pd.Series([r[1] if r else None for r in results], index=df.index,
                                                     dtype=object)
        results = [r[0] if r else None for r in results]
    out[result_column] = _pd.Series(results, index=df.index, dtype=object)
    out[error_column] = _pd.Series(batch.errors, index=df.index, dtype=object)
    return out
