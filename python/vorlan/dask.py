"""Dask DataFrames through the standardizer, partition by partition on a cluster.

    import dask.dataframe as dd
    import vorlan.dask
    from distributed import Client

    client = Client("tcp://scheduler:8786")
    ddf = dd.read_csv("molecules-*.csv")
    vorlan.dask.standardize(ddf, "smiles", how="super_parent").to_parquet("standardized/")

The workers need vorlan importable (installed, or on their PYTHONPATH) and any rule files
the parameters name at the same paths.
"""
from . import pandas as _pandas


def standardize(ddf, column, how="standardize", *, n_jobs=1, result_column=None, error_column=None,
                skip_standardize=False, params=None, explain=False, **options):
    """A lazy dask DataFrame: ddf with the result and error columns of
    vorlan.pandas.standardize_column added to each partition (the same how names,
    columns and options; n_jobs threads within each task).

    The arguments are checked at once, on an empty frame, so that a bad option or rule
    source fails here rather than on the workers.
    """
    kwargs = dict(n_jobs=n_jobs, result_column=result_column, error_column=error_column,
                  skip_standardize=skip_standardize, params=params, explain=explain, **options)
    meta = _pandas.standardize_column(ddf._meta, column, how, **kwargs)
    return ddf.map_partitions(_pandas.standardize_column, column, how, meta=meta, **kwargs)
