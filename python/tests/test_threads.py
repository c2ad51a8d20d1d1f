"""Python threads calling the module at once, on one shared set of parameters, get the
sequential results: the functions release the GIL and share nothing mutable."""
from concurrent.futures import ThreadPoolExecutor

import vorlan


def outcome(function, smiles, **kwargs):
    try:
        return function(smiles, **kwargs)
    except (ValueError, RuntimeError) as e:
        return type(e).__name__ + ": " + str(e)


def test_four_threads_one_shared_parameter_record(sample_smiles):
    shared = vorlan.CleanupParameters(max_restarts=50, prefer_organic=True)
    for function in (vorlan.standardize_smiles, vorlan.charge_parent):
        sequential = [outcome(function, s, params=shared) for s in sample_smiles]
        with ThreadPoolExecutor(max_workers=4) as pool:
            threaded = list(pool.map(lambda s: outcome(function, s, params=shared), sample_smiles))
        assert threaded == sequential, function.__name__


def test_batches_from_several_threads_at_once(sample_smiles):
    shared = vorlan.CleanupParameters(do_canonical=True)
    chunks = [sample_smiles[i::16] for i in range(4)]  # super parents are slow: a quarter of the sample
    sequential = [vorlan.standardize_many(c, how="super_parent", params=shared) for c in chunks]
    with ThreadPoolExecutor(max_workers=4) as pool:
        threaded = list(pool.map(lambda c: vorlan.standardize_many(c, how="super_parent", n_jobs=2, params=shared),
                                 chunks))
    assert threaded == sequential
