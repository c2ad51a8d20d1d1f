"""Speed of the Python module over the reference molecules (molecules.tsv):
standardize_many on 1 and 4 threads (n_jobs), four Python threads each running a quarter
(which only helps when the GIL is released), and the per-call cost of standardize_smiles
on a short SMILES. Best of `--repeat` runs; run with PYTHONPATH=build/python.

    /usr/bin/python3 python/benchmarks/threads_bench.py [--data ../shared/data] [--repeat 3]
"""
import argparse
import pathlib
import sys
import time
from concurrent.futures import ThreadPoolExecutor

import vorlan

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests"))
import reference_data  # noqa: E402  (the tests' reader of molecules.tsv)


def best(function, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", type=pathlib.Path, default=reference_data.DATA)
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    smiles = reference_data.read_reference_smiles(reference_data.molecules_path(args.data))
    n = len(smiles)
    quarters = [smiles[i::4] for i in range(4)]

    one = best(lambda: vorlan.standardize_many(smiles, n_jobs=1), args.repeat)
    four = best(lambda: vorlan.standardize_many(smiles, n_jobs=4), args.repeat)

    def python_threads():
        with ThreadPoolExecutor(max_workers=4) as pool:
            list(pool.map(lambda q: vorlan.standardize_many(q, n_jobs=1), quarters))
    threads = best(python_threads, args.repeat)

    calls = 20000
    per_call = best(lambda: [vorlan.standardize_smiles("CCO") for _ in range(calls)], args.repeat) / calls

    print(f"molecules: {n}")
    print(f"standardize_many n_jobs=1: {one:.3f} s ({n / one:,.0f} molecules/s)")
    print(f"standardize_many n_jobs=4: {four:.3f} s ({n / four:,.0f} molecules/s), {one / four:.2f}x")
    print(f"4 Python threads, n_jobs=1 each: {threads:.3f} s, {one / threads:.2f}x")
    print(f"standardize_smiles('CCO'): {per_call * 1e6:.1f} us per call")


if __name__ == "__main__":
    main()
