"""python3 -m kovelo.fleet: the statistics of many recordings as Dask tasks, in the bytes of
kovelo-cli stats PATH... --format csv."""

import signal
import socket
import subprocess
import sys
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


def test_a_csv_that_cannot_be_written_is_refused_before_any_cluster_starts(fleet, tmp_path):
    done = run_fleet(fleet / "z.kvd", "-o", tmp_path)
    assert done.returncode == 2
    assert done.stderr.decode() == f"kovelo.fleet: Error opening {tmp_path}\n"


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
