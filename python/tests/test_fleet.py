"""python3 -m kovelo.fleet: the statistics of many recordings as Dask tasks, in the bytes of
kovelo-cli stats PATH... --format csv."""

import contextlib
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

import pytest

from conftest import CLI, as_user, assert_left_as_they_were, simulate

pytest.importorskip("distributed")

import kovelo  # noqa: E402
import kovelo.fleet  # noqa: E402

TIMEOUT = 300   # a local cluster may take a while to start on a loaded machine

# The engine's own deprecations (tornado under distributed) are not ours.
pytestmark = pytest.mark.filterwarnings("ignore::DeprecationWarning")


@pytest.fixture(scope="module")
def fleet(tmp_path_factory):
    """20 recordings in a folder tree, named so that order and quoting matter."""
    root = tmp_path_factory.mktemp("fleet")
    names = [f"pack-{i:02d}.kvd" for i in range(1, 6)] + ["PACK-06.KVD"] + [f"b/c/pack-{i:02d}.kvd" for i in range(7, 13)] + [
        f"b/pack-{i:02d}.kvd" for i in range(13, 17)] + ["b.kvd", "with, comma.kvd", 'a "quoted".kvd', "z.kvd"]
    for seed, name in enumerate(names, start=1):
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        simulate(root / name, "--seed", seed, "--records", 1500 + 100 * seed)
    (root / "notes.txt").write_text("not a recording")
    return root


def csv_field(text):
    return '"' + text.replace('"', '""') + '"' if any(c in text for c in ',"\r\n') else text


def cli_stats(*paths):
    """kovelo-cli stats PATHS --format csv: its output, its messages in order, its status."""
    done = subprocess.run([CLI, "stats", *map(str, paths), "--format", "csv"], capture_output=True)
    return done.stdout, sorted(done.stderr.decode().splitlines()), done.returncode


def cli_stats_csv(*paths):
    return cli_stats(*paths)[0]


def run_fleet(*arguments):
    return subprocess.run([sys.executable, "-m", "kovelo.fleet", *map(str, arguments)], capture_output=True,
                          timeout=TIMEOUT)


@pytest.fixture(scope="module")
def cli():
    if not CLI:
        pytest.skip("KOVELO_CLI names no kovelo-cli")


@pytest.fixture(scope="module")
def cluster():
    """A running cluster of two worker processes, for --scheduler."""
    with kovelo.fleet.local_cluster(2) as running:
        yield running


def test_block_rows_are_made_on_a_thread_of_their_own_in_bounded_parts(fleet, cli):
    """The work of a fleet task without a cluster: parts of about a megabyte at most, in order,
    then the messages; dropped half-read, its thread stops."""
    recordings, many, _, _ = kovelo.fleet.find_recordings([fleet])
    rows = kovelo.fleet.BlockRows(recordings * 40, many)
    parts, end = [], None
    while end is None:
        part, end = rows.next_part()
        parts.append(part)
    assert end == ([], True)
    assert len(parts) > 1 and all(len(part) < (1 << 20) + (1 << 17) for part in parts)
    assert kovelo._core.stats_csv_header(many) + b"".join(parts) == cli_stats_csv(*[fleet] * 40)
    rows = kovelo.fleet.BlockRows(recordings * 40, many)
    rows.next_part()
    del rows


def test_a_local_cluster_of_two_workers_writes_what_kovelo_cli_stats_writes(fleet, cli, tmp_path):
    done = run_fleet(fleet, "--workers", 2, "-o", tmp_path / "fleet.csv")
    assert done.returncode == 0, done.stderr.decode()
    expected, _, status = cli_stats(fleet)
    assert status == 0
    assert (tmp_path / "fleet.csv").read_bytes() == expected
    assert expected.count(b"\n") > 20


def test_the_file_column_names_each_recording_as_found(fleet, cli, tmp_path):
    done = run_fleet(fleet, "--workers", 1)
    rows = done.stdout.decode().splitlines()
    assert rows[0].startswith("File,number,start,end,samples,")
    columns = rows[0].count(",")   # after the File column
    files = list(dict.fromkeys(row.rsplit(",", columns)[0] for row in rows[1:]))
    assert len(files) == 20
    # kovelo-cli's order: the paths' bytes; and its names: .kvd in any case.
    assert files[:4] == [csv_field(str(fleet / name)) for name in ("PACK-06.KVD", 'a "quoted".kvd', "b.kvd",
                                                                    "b/c/pack-07.kvd")]


@pytest.mark.parametrize(
    "paths",
    [
        lambda root: [root / "b.kvd"],
        lambda root: [root / "b"],
        lambda root: [root / "z.kvd", root / "b" / "c", root / "with, comma.kvd"],
    ],
    ids=["one-file", "one-folder", "files-and-a-folder"],
)
def test_an_existing_cluster_gives_kovelo_cli_bytes(fleet, cli, cluster, paths):
    given = paths(fleet)
    done = run_fleet(*given, "--scheduler", cluster.scheduler_address)
    assert done.returncode == 0, done.stderr.decode()
    assert done.stdout == cli_stats_csv(*given)


def test_one_recording_has_no_file_column(fleet, cli, cluster):
    done = run_fleet(fleet / "z.kvd", "--scheduler", cluster.scheduler_address)
    assert done.stdout.startswith(b"number,start,end,")


def test_a_broken_recording_is_named_and_the_others_are_still_read(fleet, cli, cluster, tmp_path):
    broken = tmp_path / "broken.kvd"
    broken.write_bytes(b"\0" * 21)
    given = [fleet / "z.kvd", broken, tmp_path / "missing.kvd", fleet / "b.kvd"]
    done = run_fleet(*given, "--scheduler", cluster.scheduler_address)
    assert done.returncode == 2
    messages = done.stderr.decode().splitlines()
    assert messages == [f"kovelo.fleet: {broken}: File size is not a multiple of sample size",
                        f"kovelo.fleet: Error opening {tmp_path / 'missing.kvd'}"]
    expected, cli_messages, status = cli_stats(*given)
    assert status == 2
    assert done.stdout == expected
    assert sorted(message.replace("kovelo.fleet: ", "kovelo-cli: ") for message in messages) == cli_messages


def test_stats_csv_gives_the_same_bytes_from_python(fleet, cli, cluster):
    from dask.distributed import Client

    with Client(cluster.scheduler_address) as client:
        assert kovelo.fleet.stats_csv([fleet], client) == cli_stats_csv(fleet)
        with pytest.raises(kovelo.RecordingError, match="Error opening"):
            kovelo.fleet.stats_csv([fleet / "missing.kvd", fleet / "z.kvd"], client)


@pytest.mark.parametrize("target", [lambda tmp: tmp, lambda tmp: ""], ids=["folder", "empty-name"])
def test_a_csv_that_cannot_be_written_is_refused_before_any_cluster_starts(fleet, tmp_path, monkeypatch, target):
    monkeypatch.chdir(tmp_path)
    out = target(tmp_path)
    done = run_fleet(fleet / "z.kvd", "-o", out)
    assert done.returncode == 2
    assert done.stderr.decode() == f"kovelo.fleet: Error opening {out or repr('')}\n"
    assert list(tmp_path.iterdir()) == []


def test_a_path_with_a_nul_byte_is_refused_before_anything_is_read(fleet):
    cut = os.fsencode(fleet / "z.kvd") + b"\0x"
    with pytest.raises(ValueError, match="embedded null byte"):
        kovelo.fleet.find_recordings([cut])
    with pytest.raises(ValueError, match="embedded null byte"):
        kovelo.fleet.BlockRows([cut], False)


def test_links_that_lead_nowhere_are_named_as_kovelo_cli_names_them(fleet, cli, cluster, tmp_path):
    """A dangling link, a link to itself and two links to each other beneath a folder."""
    root = tmp_path / "links"
    root.mkdir()
    (root / "good.kvd").symlink_to(fleet / "z.kvd")
    (root / "dangling.kvd").symlink_to(tmp_path / "gone.kvd")
    (root / "self.kvd").symlink_to("self.kvd")
    (root / "ping.kvd").symlink_to("pong.kvd")
    (root / "pong.kvd").symlink_to("ping.kvd")
    done = run_fleet(root, "--scheduler", cluster.scheduler_address)
    expected, cli_messages, status = cli_stats(root)
    assert (done.returncode, status) == (2, 2)
    assert done.stdout == expected and expected.count(b"\n") > 1
    messages = sorted(done.stderr.decode().splitlines())
    assert messages == [f"kovelo.fleet: Error opening {root / name}" for name in ("dangling.kvd", "ping.kvd",
                                                                                   "pong.kvd", "self.kvd")]
    assert [message.replace("kovelo.fleet: ", "kovelo-cli: ") for message in messages] == cli_messages


def test_names_that_are_not_utf8_keep_their_bytes_in_messages(cli, cluster, tmp_path):
    name = os.fsdecode(b"caf\xe9-\xff.kvd")
    (tmp_path / name).write_bytes(b"\0" * 21)
    done = run_fleet(tmp_path, "--scheduler", cluster.scheduler_address)
    cli_done = subprocess.run([CLI, "stats", tmp_path, "--format", "csv"], capture_output=True)
    assert done.returncode == cli_done.returncode == 2
    assert done.stderr == cli_done.stderr.replace(b"kovelo-cli: ", b"kovelo.fleet: ")
    assert os.fsencode(tmp_path / name) in done.stderr


def peak_resident_mib(*arguments):
    """The largest resident size, in MiB, that the fleet or any of its processes reached."""
    with tempfile.NamedTemporaryFile() as report:
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, sys.executable, "-m", "kovelo.fleet",
                               *map(str, arguments), "-o", os.devnull], capture_output=True, timeout=TIMEOUT)
        assert done.returncode == 0, done.stderr.decode()
        return int(report.read()) / 1024


def test_the_fleet_holds_a_bounded_part_of_the_rows_in_memory(fleet, tmp_path):
    """100 MB of zero records: 2.5 million sessions of two samples, 230 MB of CSV, held in parts of
    a megabyte: the fleet takes about what it takes for a small recording."""
    zeros = tmp_path / "zeros.kvd"
    with open(zeros, "wb") as out:
        out.truncate(100_000_000)
    small = peak_resident_mib(fleet / "z.kvd", "--workers", 1)
    large = peak_resident_mib(zeros, "--workers", 1)
    assert large < small + 40, (small, large)


def test_wrong_arguments_are_refused_before_any_cluster_starts():
    done = run_fleet("x.kvd", "--workers", 2, "--scheduler", "tcp://127.0.0.1:1")
    assert done.returncode == 2 and b"not allowed with argument" in done.stderr
    assert run_fleet("--workers", 2).returncode == 2
    assert b"standard input" in run_fleet("-").stderr


def test_a_client_that_is_not_the_default_one_is_waited_on_through_its_own_loop(fleet, cli, cluster):
    """Waited on through the default client's loop, each call stalled a second or more (or hung)."""
    from dask.distributed import Client

    expected = cli_stats_csv(fleet)
    with Client(cluster.scheduler_address) as first, Client(cluster.scheduler_address) as default:
        assert first.loop is not default.loop
        start = time.monotonic()
        for _ in range(5):
            assert kovelo.fleet.stats_csv([fleet], first) == expected
        assert time.monotonic() - start < 4


def test_a_block_whose_worker_is_lost_is_made_again_without_repeating_a_row(fleet, cli, tmp_path):
    """Every worker process ends while the rows of the first block are taken: its nanny starts it
    again, and the rows go on where they were."""
    from dask.distributed import Client

    zeros = tmp_path / "zeros.kvd"
    with open(zeros, "wb") as out:
        out.truncate(4_000_000)
    given = [zeros, fleet / "b"]
    with kovelo.fleet.local_cluster(2) as cluster, Client(cluster) as client:
        parts = kovelo.fleet.stats_parts(given, client)
        taken = [next(parts)[0] for _ in range(3)]
        lost = set(client.nthreads())
        with contextlib.suppress(Exception):
            client.run(os._exit, 1)
        # Once the scheduler knows (before, a call to the lost worker waits out the engine's
        # connection timeout).
        deadline = time.monotonic() + TIMEOUT
        while lost & set(client.nthreads()) and time.monotonic() < deadline:
            time.sleep(0.1)
        rest = list(parts)
    assert all(ok for _, _, ok in rest)
    assert b"".join(taken + [rows for rows, _, _ in rest]) == cli_stats_csv(*given)


@pytest.mark.parametrize("address, reason", [
    ("nonsense", "missing port number in address 'nonsense'"),
    ("foo://host:1", "unknown address scheme 'foo'"),
])
def test_a_scheduler_address_that_is_not_one_is_named_in_one_line(fleet, address, reason):
    done = run_fleet(fleet / "z.kvd", "--scheduler", address)
    assert done.returncode == 2
    message = done.stderr.decode()
    assert message.startswith(f"kovelo.fleet: no cluster at {address}: {reason}")
    assert message.count("\n") == 1


def test_an_interrupted_fleet_ends_quietly_and_writes_no_csv(fleet, tmp_path):
    """Interrupted while it waits for a scheduler that refuses it (Dask retries for 30 s)."""
    with socket.socket() as refusing:
        refusing.bind(("127.0.0.1", 0))   # bound, never listening: connections are refused
        address = "tcp://127.0.0.1:%d" % refusing.getsockname()[1]
        out = tmp_path / "fleet.csv"
        process = subprocess.Popen([sys.executable, "-m", "kovelo.fleet", fleet, "-o", out, "--scheduler", address],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        time.sleep(3)
        process.send_signal(signal.SIGINT)
        stdout, stderr = process.communicate(timeout=TIMEOUT)
    assert process.returncode == 130
    assert stdout == b"" and stderr == b""
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize("target", ["kept.csv", "link.csv"])
def test_a_read_only_csv_and_a_link_to_it_are_left_as_they_were(protected, target):
    done = subprocess.run(as_user([sys.executable, "-m", "kovelo.fleet", protected / "demo.kvd", "-o",
                                   protected / target]), capture_output=True, timeout=TIMEOUT)
    assert done.returncode == 2
    assert done.stderr.decode() == f"kovelo.fleet: Error opening {protected / target}\n"
    assert_left_as_they_were(protected)
