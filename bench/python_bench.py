#!/usr/bin/env python3
"""Benchmarks of the kovelo Python package (not run by the tests), as ratios measured in one run.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py build [--fleet-workers 1 2]

- samples: Recording.samples(n) of a 1,000,000-sample session to a DataFrame, against
  kovelo-cli export of that session (a whole process), and against decoding the same records
  by hand with numpy (np.fromfile with a fixed big-endian dtype, then field masks).
- fleet: python3 -m kovelo.fleet over 1,000 recordings of 50 KB in a folder tree with N local
  workers (whole processes, cluster start-up included), and on a cluster already running,
  against kovelo-cli stats over the same recordings.
- scaling: the fleet's work on running clusters of 1 and 2 workers, over 40 recordings of 20 MB.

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


def bench_fleet(build, folder, workers_list, runs=5):
    fleet = os.path.join(folder, "fleet")
    simulate = os.path.join(build, "tools", "kovelo-simulate")
    for site in range(10):
        os.makedirs(os.path.join(fleet, f"site{site}"))
        for pack in range(100):
            run([simulate, "--seed", f"{site * 100 + pack + 1}", "--records", "2500",
                 "-o", os.path.join(fleet, f"site{site}", f"pack{pack:02d}.kvd")])
    files = sorted(os.path.join(parent, name) for parent, _, names in os.walk(fleet) for name in names)
    cli = os.path.join(build, "cli", "kovelo-cli")
    out = os.path.join(folder, "fleet.csv")
    env = dict(os.environ)

    # kovelo-cli stats over the folder where it takes one; else one call per recording.
    folder_call = subprocess.run([cli, "stats", fleet, "--format", "csv"], capture_output=True)
    if folder_call.returncode == 0:
        cli_label = "kovelo-cli stats FOLDER --format csv"
        cli_time = median_seconds(lambda: run([cli, "stats", fleet, "--format", "csv"]), runs)
    else:
        cli_label = "kovelo-cli stats FILE --format csv, 1,000 calls"
        script = 'for f in "$@"; do "$0" stats "$f" --format csv; done'
        cli_time = median_seconds(lambda: run(["sh", "-c", script, cli, *files]), runs)
    print(f"fleet statistics of 1,000 recordings of 50 KB (median seconds, {runs} runs)")
    print(f"  {cli_label:48s} {cli_time:8.3f}")
    for workers in workers_list:
        seconds = median_seconds(lambda: run(
            [sys.executable, "-m", "kovelo.fleet", fleet, "--workers", str(workers), "-o", out], env=env), runs)
        print(f"  kovelo.fleet --workers {workers} (cluster start included) {seconds:8.3f}   "
              f"ratio to kovelo-cli {seconds / cli_time:5.2f}")

    from dask.distributed import Client

    import kovelo.fleet

    for workers in workers_list:
        with kovelo.fleet.local_cluster(workers) as cluster, Client(cluster) as client:
            seconds = median_seconds(lambda: kovelo.fleet.stats_csv([fleet], client), runs)
            in_process = median_seconds(lambda: run(
                [sys.executable, "-m", "kovelo.fleet", fleet, "--scheduler", cluster.scheduler_address, "-o", out],
                env=env), runs)
        print(f"  running cluster of {workers}: stats_csv {seconds:8.3f} (ratio {seconds / cli_time:5.2f}), "
              f"--scheduler process {in_process:8.3f} (ratio {in_process / cli_time:5.2f})")


def bench_scaling(build, folder, workers_list, runs=5):
    """The work itself, on running clusters: 40 recordings of 1,000,000 samples (800 MB)."""
    packs = os.path.join(folder, "packs")
    os.makedirs(packs)
    for seed in range(1, 41):
        run([os.path.join(build, "tools", "kovelo-simulate"), "--seed", str(seed), "--records", "1000000",
             "-o", os.path.join(packs, f"pack{seed:02d}.kvd")])
    from dask.distributed import Client

    import kovelo.fleet

    cli = os.path.join(build, "cli", "kovelo-cli")
    cli_time = median_seconds(lambda: run([cli, "stats", packs, "--format", "csv", "--quiet"]), runs)
    print(f"fleet statistics of 40 recordings of 20 MB on running clusters (median seconds, {runs} runs each,")
    print("  taken in turn; the speed-up is the median of the ratios of consecutive runs)")
    clusters = [kovelo.fleet.local_cluster(workers) for workers in workers_list]
    clients = [Client(cluster) for cluster in clusters]
    try:
        for client in clients:
            kovelo.fleet.stats_csv([packs], client)   # warm-up
        times = [[] for _ in clients]
        for _ in range(runs):
            for client, taken in zip(clients, times):
                start = time.perf_counter()
                kovelo.fleet.stats_csv([packs], client)
                taken.append(time.perf_counter() - start)
        for workers, taken in zip(workers_list, times):
            ratios = [first / this for first, this in zip(times[0], taken)]
            print(f"  {workers} worker{'s' if workers > 1 else ' '}  {statistics.median(taken):8.3f}   "
                  f"speed-up {statistics.median(ratios):5.2f}   ratio to kovelo-cli {statistics.median(taken) / cli_time:5.2f}")
        print(f"  kovelo-cli stats FOLDER --format csv (every core) {cli_time:8.3f}")
    finally:
        for client in clients:
            client.close()
        for cluster in clusters:
            cluster.close()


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
