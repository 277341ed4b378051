"""Fleet statistics on Dask: the statistics of every session of every recording, as tasks on a
dask.distributed cluster, gathered into one CSV, byte for byte what
``kovelo-cli stats PATH... --format csv`` writes.

    python3 -m kovelo.fleet PATH... [-o OUT.csv] [--workers N | --scheduler ADDRESS]

A folder stands for every .kvd file beneath it, in sorted path order, as kovelo-cli lists it.
Without --scheduler the recordings are read by a local cluster of N worker processes; with it,
by the workers of a running cluster (``dask scheduler`` and ``dask worker tcp://HOST:8786`` on
each machine), which must reach the recordings under the same paths as this machine (a shared
folder) and have kovelo installed.

From Python: ``kovelo.fleet.stats_csv(paths, client)`` gives the same bytes.
"""

import argparse
import os
import sys

from . import _core

# A task reads a block of consecutive recordings: some tasks per worker for balance, none so
# small that the engine's cost per task outweighs its work.
_TASKS_PER_WORKER = 2
_SMALLEST_BLOCK = 1 << 20
_LARGEST_BLOCK = 256 << 20


def find_recordings(paths):
    """The recordings that paths stand for, as kovelo-cli lists them: a file as given, a folder
    as every .kvd file beneath it in sorted path order (bytes). Also whether the CSV gets its
    File column (more than one recording, or a folder), whether every folder could be read, and
    the messages about those that could not."""
    found, folder, complete, messages = _core.list_recordings([os.fsencode(path) for path in paths])
    return found, folder or len(found) > 1, complete, messages


def _size(path):
    try:
        return os.stat(path).st_size
    except OSError:
        return 0


def _blocks(paths, workers):
    """Consecutive recordings in blocks of about the same size."""
    sizes = [_size(path) for path in paths]
    target = min(max(sum(sizes) // max(workers * _TASKS_PER_WORKER, 1), _SMALLEST_BLOCK), _LARGEST_BLOCK)
    blocks, block, size = [], [], 0
    for path, recording_size in zip(paths, sizes):
        block.append(path)
        size += recording_size
        if size >= target:
            blocks.append(block)
            block, size = [], 0
    if block:
        blocks.append(block)
    return blocks


def block_part(paths, many):
    """The task: a block of recordings' part of the CSV (bytes), the messages about them and
    whether every one could be used and read whole."""
    return _core.stats_csv_block(paths, many)


def _worker_count(client):
    threads = client.nthreads()
    return max(sum(threads.values()), 1)


def stats_parts(paths, client):
    """The CSV's parts in order, as the tasks on the client's cluster finish: first the header
    with the messages about folders, then each block of recordings' rows (bytes) with the
    messages about them; each with whether all went well."""
    from dask.distributed import as_completed

    recordings, many, complete, messages = find_recordings(paths)
    yield _core.stats_csv_header(many), messages, complete
    blocks = _blocks(recordings, _worker_count(client))
    futures = client.map(block_part, blocks, many=many, pure=False)
    # The results as they come, fetched in batches, handed on in the blocks' order.
    order = {future.key: block for block, future in enumerate(futures)}
    finished, next_block = {}, 0
    try:
        # Waited on through the client's own loop: as_completed takes the default client's.
        for future, parts in as_completed(futures, loop=client.loop, with_results=True):
            finished[order[future.key]] = parts
            future.release()
            while next_block in finished:
                yield finished.pop(next_block)
                next_block += 1
    except BaseException:
        # Stopped early: the tasks not yet run are not wanted.
        client.cancel(futures)
        raise


def stats_csv(paths, client):
    """The whole CSV, as bytes, of kovelo-cli stats PATHS --format csv, computed on the client's
    cluster. A recording that cannot be used raises RecordingError with the messages, after all."""
    parts, failures = [], []
    for rows, messages, ok in stats_parts(paths, client):
        parts.append(rows)
        if not ok:
            failures.extend(messages)
    if failures:
        raise _core.RecordingError("\n".join(failures))
    return b"".join(parts)


def _arguments(argv):
    parser = argparse.ArgumentParser(
        prog="python3 -m kovelo.fleet",
        description="The statistics of every session of every recording under PATH, as Dask tasks, "
        "in one CSV: what kovelo-cli stats PATH... --format csv writes.",
        epilog="A folder stands for every .kvd file beneath it, in sorted path order. Exit status: 0, or 2 when "
        "a recording or folder could not be used (named on standard error) or the CSV could not be written; 130 when "
        "interrupted.",
    )
    parser.add_argument("paths", metavar="PATH", nargs="+", help="a recording, or a folder of .kvd recordings")
    parser.add_argument("-o", dest="output", metavar="OUT.csv", default="-", help="the CSV file (default: standard output)")
    where = parser.add_mutually_exclusive_group()
    where.add_argument(
        "--workers", type=int, metavar="N", default=None, help="a local cluster of N worker processes (default: one per core)"
    )
    where.add_argument("--scheduler", metavar="ADDRESS", help="the scheduler of a running cluster, such as tcp://host:8786")
    arguments = parser.parse_args(argv)
    if arguments.workers is not None and arguments.workers < 1:
        parser.error("--workers needs at least 1")
    if "-" in arguments.paths:
        parser.error("a recording on standard input (-) cannot be read by a cluster's workers")
    return arguments


def local_cluster(workers):
    """A cluster of worker processes on this machine, one thread each, reached on the loopback."""
    import logging

    from dask.distributed import LocalCluster

    return LocalCluster(
        n_workers=workers,
        threads_per_worker=1,
        processes=True,
        host="127.0.0.1",
        silence_logs=logging.ERROR,
        # No dashboard; the scheduler's own HTTP routes on a free port, so that clusters coexist.
        scheduler_kwargs={"dashboard": False, "dashboard_address": "127.0.0.1:0"},
    )


def main(argv=None):
    arguments = _arguments(argv)
    from dask.distributed import Client

    try:
        if arguments.output == "-":
            sys.stdout.flush()
        # Opened first: a CSV that cannot be written starts no cluster.
        out = _core.FileWriter(os.fsencode(arguments.output))
    except _core.RecordingError as error:
        print(f"kovelo.fleet: {error}", file=sys.stderr)
        return 2
    cluster = None
    try:
        if arguments.scheduler:
            client = Client(arguments.scheduler)
        else:
            cluster = local_cluster(arguments.workers or os.cpu_count() or 1)
            client = Client(cluster)
    except (OSError, ValueError) as error:   # ValueError: an address that is not one
        print(f"kovelo.fleet: no cluster at {arguments.scheduler or 'this machine'}: {error}", file=sys.stderr)
        return 2
    status = 0
    try:
        for rows, messages, ok in stats_parts(arguments.paths, client):
            out.write(rows)
            for message in messages:
                print(f"kovelo.fleet: {message}", file=sys.stderr)
            if not ok:
                status = 2
        out.commit()
    except _core.RecordingError as error:
        print(f"kovelo.fleet: {error}", file=sys.stderr)
        status = 2
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    return status


if __name__ == "__main__":
    # The tasks name the functions of kovelo.fleet, which the workers import, not of __main__.
    from kovelo.fleet import main as _main

    try:
        status = _main()
    except KeyboardInterrupt:
        # Interrupted: the cluster is closed and the CSV left as it was; 130 as a shell gives.
        status = 130
    sys.exit(status)
