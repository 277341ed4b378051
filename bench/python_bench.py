#!/usr/bin/env python3
"""Benchmarks of the kovelo Python package (not run by the tests), as ratios measured in one run.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py build [--fleet-workers 1 2]

- samples: Recording.samples(n) of a 1,000,000-sample session to a DataFrame, against
  kovelo-cli export of that session (a whole process), and against decoding the same records
  by hand with numpy (np.fromfile with a fixed big-endian dtype, then field masks).
- fleet: kovelo.fleet.stats_csv over 1,000 recordings of 50 KB in a folder tree on running local
  clusters of 1 and 2 workers, against kovelo-cli stats over the same folder; then whole
  python3 -m kovelo.fleet processes, which start Python, Dask and a local cluster each time.
- scaling: the same on running clusters over 40 recordings of 20 MB.

Each figure is the median of several runs; ratios are of medians taken in the same run.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

import kovelo

RUNS = 7


def median_seconds(action, runs=RUNS):
    action()   # warm-up: the file in the page cache, the code loaded
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def run(command, **options):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **options)


# A hand decoder, as a data engineer would write it: every field by mask and shift. It knows
# nothing of the program's edge cases (a bad date becomes NaT here only through its checks), and
# its temperature table is a stand-in of the same size as the program's.
RECORD = np.dtype([("w0", ">u4"), ("w1", ">u4"), ("w2", ">u4"), ("w3", ">u4"), ("w4", ">u4")])
TABLE = np.linspace(87.16, 8.85, 201)
DAYS_IN_MONTH = np.array([0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0, 0, 0])


def numpy_decode(path, first, count):
    import pandas as pd

    records = np.fromfile(path, dtype=RECORD, count=count, offset=first * RECORD.itemsize)
    w0, w3, w4 = (records[name].astype(np.uint32) for name in ("w0", "w3", "w4"))
    year = 2000 + ((w0 >> 10) & 0x3F).astype(np.int64)
    month = (w0 >> 28).astype(np.int64)
    day = ((w0 >> 5) & 0x1F).astype(np.int64)
    leap = (year % 4 == 0) & ((year % 100 != 0) | (year % 400 == 0))
    valid = (day >= 1) & (month >= 1) & (month <= 12) & (day <= DAYS_IN_MONTH[month] + (leap & (month == 2)))
    months = (year - 1970) * 12 + np.where(valid, month, 1) - 1
    dates = months.astype("datetime64[M]").astype("datetime64[D]") + (day - 1).astype("timedelta64[D]")
    seconds = (w0 & 0x1F) * 3600 + ((w0 >> 22) & 0x3F) * 60 + ((w0 >> 16) & 0x3F)
    times = dates.astype("datetime64[s]") + seconds.astype("timedelta64[s]")
    times[~valid] = np.datetime64("NaT")
    value, reference = (w3 >> 16) & 0x3FF, w3 & 0x3FF
    ratio = ((2 * value - reference) * np.uint32(10000)) // np.maximum(reference, 1)
    temperature = TABLE[np.clip((ratio.astype(np.int64) - 950) // 100, 0, 200)]
    charge = (w4 & 0x7FF).astype(np.int16)
    charge[charge >= 0x400] -= 0x800
    return pd.DataFrame({
        "time": times.astype("datetime64[ns]"),   # pandas 1 holds nanoseconds; numpy converts faster
        "flag_i": (w3 & (1 << 29)) != 0,
        "flag_b": (w3 & (1 << 30)) != 0,
        "oc": records["w1"].astype(np.uint32),
        "odc": records["w2"].astype(np.uint32),
        "temperature": temperature,
        "stack": 33.0 - ((w4 >> 16) & 0x3FF) * 0.03225806451612903,
        "charge_rate": charge,
        "count": np.ones(len(records), dtype=np.int64),
        "index": np.arange(first, first + len(records), dtype=np.int64),
    })


def bench_samples(build, folder):
    big = os.path.join(folder, "session.kvd")
    run([os.path.join(build, "tools", "kovelo-simulate"), "--session", "1000000", "-o", big])
    cli = os.path.join(build, "cli", "kovelo-cli")
    csv = os.path.join(folder, "session.csv")

    def python_samples():
        with kovelo.open(big) as rec:
            return rec.samples(1)

    frame = python_samples()
    assert len(frame) == 1_000_000
    ours = median_seconds(python_samples)
    numpy_only = median_seconds(lambda: kovelo.open(big).samples(1, as_numpy=True))
    by_hand = median_seconds(lambda: numpy_decode(big, 0, 1_000_000))
    export = median_seconds(lambda: run([cli, "export", big, "1", "-o", csv]))
    python_process = median_seconds(lambda: run(
        [sys.executable, "-c", "import sys, kovelo; kovelo.open(sys.argv[1]).samples(1)", big]))
    print("samples of a 1,000,000-sample session (median seconds)")
    print(f"  kovelo open + samples(1) to a DataFrame   {ours:8.4f}")
    print(f"  kovelo samples(1, as_numpy=True)          {numpy_only:8.4f}")
    print(f"  numpy decoder by hand, to a DataFrame     {by_hand:8.4f}   ratio to kovelo {by_hand / ours:5.2f}")
    print(f"  kovelo-cli export (whole process)         {export:8.4f}   kovelo / export {ours / export:5.2f}")
    print(f"  python3 -c 'kovelo...samples(1)' process  {python_process:8.4f}   process / export "
          f"{python_process / export:5.2f}")


def simulate_fleet(build, folder, count, records, per_folder=100):
    """count simulated recordings of records samples each, per_folder to a folder."""
    simulate = os.path.join(build, "tools", "kovelo-simulate")
    for seed in range(1, count + 1):
        parent = os.path.join(folder, f"site{(seed - 1) // per_folder}")
        os.makedirs(parent, exist_ok=True)
        run([simulate, "--seed", str(seed), "--records", str(records), "-o",
             os.path.join(parent, f"pack{seed:04d}.kvd")])


def bench_running_clusters(build, fleet, workers_list, runs):
    """kovelo.fleet.stats_csv on running local clusters of each size against kovelo-cli stats of
    the same folder, taken in turn: ratios are of consecutive runs, then their median. Gives
    kovelo-cli's median."""
    from dask.distributed import Client

    import kovelo.fleet

    cli = [os.path.join(build, "cli", "kovelo-cli"), "stats", fleet, "--format", "csv", "--quiet"]
    clusters = [kovelo.fleet.local_cluster(workers) for workers in workers_list]
    clients = [Client(cluster) for cluster in clusters]

    def timed(action):
        start = time.perf_counter()
        action()
        return time.perf_counter() - start

    try:
        for client in clients:
            kovelo.fleet.stats_csv([fleet], client)   # warm-up: the workers import kovelo
        cli_times, times = [], [[] for _ in clients]
        for _ in range(runs):
            cli_times.append(timed(lambda: run(cli)))
            for client, taken in zip(clients, times):
                taken.append(timed(lambda: kovelo.fleet.stats_csv([fleet], client)))
        cli_time = statistics.median(cli_times)
        print(f"  kovelo-cli stats FOLDER --format csv (every core)   {cli_time:8.3f}")
        for workers, taken in zip(workers_list, times):
            to_cli = [this / cli_time for this, cli_time in zip(taken, cli_times)]
            speed_up = [first / this for first, this in zip(times[0], taken)]
            print(f"  stats_csv on a running cluster of {workers} worker{'s' if workers > 1 else ' '} "
                  f"{statistics.median(taken):8.3f}   ratio to kovelo-cli {statistics.median(to_cli):5.2f}   "
                  f"speed-up {statistics.median(speed_up):5.2f}")
        return cli_time
    finally:
        for client in clients:
            client.close()
        for cluster in clusters:
            cluster.close()


def bench_fleet(build, folder, workers_list, runs=21):
    """1,000 recordings of 50 KB: the engine's cost on a running cluster, and whole commands."""
    fleet = os.path.join(folder, "fleet")
    simulate_fleet(build, fleet, 1000, 2500)
    print(f"fleet statistics of 1,000 recordings of 50 KB (median seconds, {runs} runs each)")
    cli_time = bench_running_clusters(build, fleet, workers_list, runs)
    out = os.path.join(folder, "fleet.csv")
    for workers in workers_list:
        seconds = median_seconds(lambda: run(
            [sys.executable, "-m", "kovelo.fleet", fleet, "--workers", str(workers), "-o", out]), 5)
        print(f"  python3 -m kovelo.fleet --workers {workers} (whole process: Python, Dask and a cluster "
              f"started) {seconds:8.3f}   ratio to kovelo-cli {seconds / cli_time:5.2f}")


def bench_scaling(build, folder, workers_list, runs=7):
    """40 recordings of 20 MB (800 MB), on running clusters."""
    packs = os.path.join(folder, "packs")
    simulate_fleet(build, packs, 40, 1000000)
    print(f"fleet statistics of 40 recordings of 20 MB (median seconds, {runs} runs each)")
    bench_running_clusters(build, packs, workers_list, runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="the build folder (with tools/kovelo-simulate and cli/kovelo-cli)")
    parser.add_argument("--fleet-workers", type=int, nargs="+", default=[1, 2])
    parser.add_argument("--only", choices=["samples", "fleet", "scaling"])
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        if arguments.only in (None, "samples"):
            bench_samples(arguments.build, folder)
        if arguments.only in (None, "fleet"):
            bench_fleet(arguments.build, folder, arguments.fleet_workers)
        if arguments.only in (None, "scaling"):
            bench_scaling(arguments.build, folder, arguments.fleet_workers)


if __name__ == "__main__":
    main()
