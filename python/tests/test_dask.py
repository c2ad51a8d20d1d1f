"""vorlan.dask on a real cluster: a LocalCluster of two worker processes on the loopback
address standardizes molecules.tsv in 8 partitions, and every row equals the
single-process result, in order. The workers import vorlan from the build tree through
PYTHONPATH, as a cluster's workers import an installed package."""
import pandas as pd
import pytest

import vorlan
import vorlan.dask

dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                       dashboard_address=None, worker_dashboard_address=None, silence_logs=40)
    with cluster, distributed.Client(cluster, timeout="60s") as c:
        c.wait_for_workers(2, timeout=60)
        yield c


@pytest.mark.parametrize("how", ["standardize", "charge_parent"])
def test_partitions_on_two_workers_equal_one_process(client, reference_smiles, how):
    df = pd.DataFrame({"smiles": reference_smiles, "row": range(len(reference_smiles))})
    ddf = dd.from_pandas(df, npartitions=8)
    assert ddf.npartitions == 8
    lazy = vorlan.dask.standardize(ddf, "smiles", how=how)
    with distributed.get_task_stream(client) as stream:
        distributed_result = client.compute(lazy).result(timeout=120)
    single = vorlan.standardize_many(reference_smiles, how=how, n_jobs=-1)
    assert distributed_result["row"].tolist() == list(range(len(reference_smiles)))
    assert distributed_result[f"smiles_{how}"].tolist() == single.results
    assert distributed_result[f"smiles_{how}_error"].tolist() == single.errors
    # Both workers took part.
    assert len({task["worker"] for task in stream.data}) == 2


def test_bad_arguments_fail_on_the_client(client):
    ddf = dd.from_pandas(pd.DataFrame({"smiles": ["CCO"]}), npartitions=1)
    with pytest.raises(TypeError, match="unknown option"):
        vorlan.dask.standardize(ddf, "smiles", max_restart=3)
    with pytest.raises(ValueError, match="unknown operation"):
        vorlan.dask.standardize(ddf, "smiles", how="tidy")


def test_a_parameter_record_travels_to_the_workers(client):
    smiles = ["C[S+2]([O-])([O-])C", "CC(=O)O[Na]", "C1CC"]
    params = vorlan.CleanupParameters(max_restarts=0)
    ddf = dd.from_pandas(pd.DataFrame({"smiles": smiles}), npartitions=2)
    out = client.compute(vorlan.dask.standardize(ddf, "smiles", params=params)).result(timeout=60)
    assert out["smiles_standardize"].tolist() == vorlan.standardize_many(smiles, params=params).results
    assert out["smiles_standardize"].tolist()[0] == "C[S+2](C)([O-])[O-]"
