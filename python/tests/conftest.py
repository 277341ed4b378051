"""Fixtures of the kovelo package's tests: the simulator's recordings, kovelo-cli to compare
with (where the build has it), and recordings built byte by byte."""

import csv
import io
import os
import pwd
import shutil
import struct
import subprocess
import tempfile
from pathlib import Path

import numpy as np
import pytest

SIMULATE = os.environ.get("KOVELO_SIMULATE")
CLI = os.environ.get("KOVELO_CLI")

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def simulate(path, *options):
    if not SIMULATE:
        pytest.skip("KOVELO_SIMULATE names no simulator")
    subprocess.run([SIMULATE, *map(str, options), "-o", str(path)], check=True)
    return path


def as_user(command):
    """The command as nobody when the tests run as root, who may write any file."""
    if os.geteuid() != 0:
        return command
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", *map(str, command)]


@pytest.fixture
def protected(demo):
    """A folder of the user that as_user runs as, holding a copy of the demo recording, a
    read-only file and a link to it; the names of the last two, and their bytes."""
    folder = Path(tempfile.mkdtemp(prefix="kovelo-protected-"))
    shutil.copyfile(demo, folder / "demo.kvd")
    (folder / "kept.csv").write_bytes(b"keep me\n")
    (folder / "kept.csv").chmod(0o444)
    (folder / "link.csv").symlink_to("kept.csv")
    if os.geteuid() == 0:
        nobody = pwd.getpwnam("nobody")
        for path in (folder, folder / "demo.kvd", folder / "kept.csv"):
            os.chown(path, nobody.pw_uid, nobody.pw_gid)
        os.lchown(folder / "link.csv", nobody.pw_uid, nobody.pw_gid)
    yield folder
    shutil.rmtree(folder)


@pytest.fixture
def closed_folder(demo):
    """A folder that takes no new files from the user that as_user runs as, holding a copy of the
    demo recording that this user may write: files written there are rewritten in place."""
    folder = Path(tempfile.mkdtemp(prefix="kovelo-closed-"))
    shutil.copyfile(demo, folder / "demo.kvd")
    if os.geteuid() == 0:
        nobody = pwd.getpwnam("nobody")
        os.chown(folder / "demo.kvd", nobody.pw_uid, nobody.pw_gid)
    folder.chmod(0o555)
    yield folder
    folder.chmod(0o755)
    shutil.rmtree(folder)


def assert_left_as_they_were(folder):
    assert sorted(path.name for path in folder.iterdir()) == ["demo.kvd", "kept.csv", "link.csv"]
    assert (folder / "kept.csv").read_bytes() == b"keep me\n"
    assert os.readlink(folder / "link.csv") == "kept.csv"


@pytest.fixture(scope="session")
def demo(tmp_path_factory):
    """The demo recording: some 30 sessions, one of a few thousand samples."""
    return simulate(tmp_path_factory.mktemp("demo") / "demo.kvd", "--seed", 2015, "--records", 20000)


@pytest.fixture(scope="session")
def cli():
    """Runs kovelo-cli and gives its standard output; only where the build has it."""
    if not CLI:
        pytest.skip("KOVELO_CLI names no kovelo-cli")

    def run(*arguments, status=0):
        done = subprocess.run([CLI, *map(str, arguments)], capture_output=True)
        assert done.returncode == status, done.stderr.decode()
        return done.stdout if status == 0 else done.stderr.decode()

    return run


def cli_table(text, delimiter=","):
    """The rows of a kovelo-cli table as dicts of text."""
    return list(csv.DictReader(io.StringIO(text.decode()), delimiter=delimiter))


def kovelo_time(text):
    """A time as kovelo-cli writes it ("2015-Feb-09 20:49:25", "not-a-date-time"), as numpy."""
    if text in ("", "not-a-date-time"):
        return np.datetime64("NaT", "s")
    date, time = text.split(" ")
    year, month, day = date.split("-")
    return np.datetime64(f"{year}-{MONTHS.index(month) + 1:02d}-{day}T{time}", "s")


def as_seconds(values):
    """Times of a column (datetime64 of any unit, or a pandas Series) as datetime64[s]."""
    return np.asarray(values).astype("datetime64[s]")


def record(year=2016, month=1, day=1, hour=0, minute=0, second=0, oc=0, odc=0, temp_value=512,
           temp_reference=512, flag_i=False, flag_b=False, charge_rate=0, stack_raw=0):
    """One record's 20 bytes, field by field as the README's format table places them."""
    word0 = (hour | day << 5 | (year - 2000) << 10 | second << 16 | minute << 22 | month << 28) & 0xFFFFFFFF
    word3 = temp_reference | temp_value << 16 | flag_i << 29 | flag_b << 30
    word4 = (charge_rate & 0x7FF) | stack_raw << 16
    return struct.pack(">5I", word0, oc, odc, word3, word4)


def seconds_after(start, seconds, **fields):
    """The record seconds after start (year, month, day, hour, minute, second), with fields."""
    moment = np.datetime64(start, "s") + np.timedelta64(seconds, "s")
    text = str(moment)
    year, month, day = int(text[0:4]), int(text[5:7]), int(text[8:10])
    hour, minute, second = int(text[11:13]), int(text[14:16]), int(text[17:19])
    return record(year, month, day, hour, minute, second, **fields)
