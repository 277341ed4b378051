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
import collections
import contextlib
import os
import sys

from . import _core

# A task reads a block of consecutive recordings: some tasks per worker for balance, none so
# small that the engine's cost per task outweighs its work.
_TASKS_PER_WORKER = 2
_SMALLEST_BLOCK = 1 << 20
_LARGEST_BLOCK = 256 << 20
# The parts of a block's rows that a worker makes ahead of the client.
_PARTS_AHEAD = 4
# How often a block is tried on a cluster that loses its workers, as the engine tries a task.
_ATTEMPTS = 3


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


class BlockRows:
    """A block of recordings' part of the CSV, made on a worker as a Dask actor: a thread of its
    own makes the rows and hands them on in parts of about a megabyte, at most _PARTS_AHEAD
    parts ahead of the client that takes them, so that memory stays bounded whatever the
    recordings hold. Dropped or closed, it stops."""

    def __init__(self, paths, many):
        self._rows = _core.StatisticsRows(paths, many, _PARTS_AHEAD)

    def next_part(self):
        """The next part of the rows (bytes) and, with the last, the messages about the block and
        whether every recording could be used and read whole (else None)."""
        return self._rows.next_part()

    def close(self):
        self._rows.stop()


def _worker_count(client):
    threads = client.nthreads()
    return max(sum(threads.values()), 1)


def stats_parts(paths, client):
    """The CSV's parts in order, as the client's cluster makes them: first the header with the
    messages about folders, then the rows of each block of recordings in parts of about a
    megabyte (bytes), the last part of a block with the messages about it; each with whether
    all went well. As many blocks are made at a time as the cluster has threads."""
    recordings, many, complete, messages = find_recordings(paths)
    yield _core.stats_csv_header(many), messages, complete
    workers = _worker_count(client)
    blocks = _blocks(recordings, workers)
    in_flight = collections.deque()

    def start(index):
        return client.submit(BlockRows, blocks[index], many, actor=True, pure=False)

    try:
        for index in range(len(blocks)):
            while len(in_flight) < workers and index + len(in_flight) < len(blocks):
                in_flight.append(start(index + len(in_flight)))
            yield from _block_parts(in_flight, lambda: start(index))
            in_flight.popleft().release()
    finally:
        # Stopped early: the blocks not yet taken are not wanted.
        for future in in_flight:
            future.release()


def _block_parts(in_flight, restart):
    """The parts of the rows of the block first in flight, the last with the messages about it.
    A block whose worker is lost is made again, leaving out what was handed on already."""
    handed_on = 0
    for attempt in range(1, _ATTEMPTS + 1):
        rows = None
        try:
            rows = in_flight[0].result()
            skip = handed_on
            end = None
            while end is None:
                part, end = rows.next_part().result()
                part, skip = part[skip:], max(skip - len(part), 0)
                handed_on += len(part)
                if end is not None:
                    rows = None
                    yield part, *end
                elif part:
                    yield part, [], True
            return
        except Exception:
            if attempt == _ATTEMPTS:
                raise
            in_flight[0].release()
            in_flight[0] = restart()
        finally:
            # An actor left before its last part (the rows no longer wanted, or its worker lost)
            # is told to stop: the engine drops it only once its proxy here is collected.
            if rows is not None:
                with contextlib.suppress(Exception):
                    rows.close()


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
        epilog="A folder stands for every .kvd file beneath it, in sorted path order; a broken .kvd link there is "
        "named as a recording that cannot be opened. Exit status: 0, or 2 when "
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


def _say(message):
    """Writes the message to standard error, naming paths by their bytes as kovelo-cli does."""
    line = b"kovelo.fleet: " + os.fsencode(message) + b"\n"
    sys.stderr.flush()
    sys.stderr.buffer.write(line)
    sys.stderr.buffer.flush()


def main(argv=None):
    arguments = _arguments(argv)
    from dask.distributed import Client

    try:
        if arguments.output == "-":
            sys.stdout.flush()
        # Opened first: a CSV that cannot be written starts no cluster.
        out = _core.FileWriter(os.fsencode(arguments.output))
    except _core.RecordingError as error:
        _say(str(error))
        return 2
    cluster = None
    try:
        if arguments.scheduler:
            client = Client(arguments.scheduler)
        else:
            cluster = local_cluster(arguments.workers or os.cpu_count() or 1)
            client = Client(cluster)
    except (OSError, ValueError) as error:   # ValueError: an address that is not one
        _say(f"no cluster at {arguments.scheduler or 'this machine'}: {error}")
        return 2
    status = 0
    try:
        for rows, messages, ok in stats_parts(arguments.paths, client):
            out.write(rows)
            for message in messages:
                _say(message)
            if not ok:
                status = 2
        out.commit()
    except _core.RecordingError as error:
        _say(str(error))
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
