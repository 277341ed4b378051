"""kovelo-cli.exe under Wine: one Wine prefix for the whole run, the recordings the tests read,
and how each tool is run."""
import os
import pathlib
import shutil
import subprocess
import tempfile

import pytest

NATIVE_BUILD = pathlib.Path(os.environ['KOVELO_NATIVE_BUILD'])
NATIVE_CLI = NATIVE_BUILD / 'cli' / 'kovelo-cli'
SIMULATE = NATIVE_BUILD / 'tools' / 'kovelo-simulate'
EXE = os.environ['KOVELO_EXE']
HOLD_FILE = os.environ['KOVELO_HOLD_FILE']
WINE = os.environ['KOVELO_WINE']
WINESERVER = os.environ['KOVELO_WINESERVER']

# A folder path past the 260 characters of a plain Windows path, below the recordings' folder.
DEEP_FOLDER = '/'.join(['deep', 'a' * 100, 'b' * 100, 'c' * 100])


@pytest.fixture(scope='session')
def wine():
    """The environment that runs Windows programs: a prefix of its own, no display, and one
    server kept between calls, so that each starts in a moment (and that ends a minute after
    the last, should the run be stopped)."""
    prefix = tempfile.mkdtemp(prefix='kovelo-wine-')
    environment = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
    environment.update(WINEPREFIX=prefix, WINEDEBUG='-all', WINEDLLOVERRIDES='mscoree,mshtml=')
    subprocess.run([WINESERVER, '-p60'], env=environment, check=True)
    try:
        # Its services outlive it: they must not hold pipes of ours.
        subprocess.run([WINE, 'wineboot', '--init'], env=environment, check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        yield environment
    finally:
        subprocess.run([WINESERVER, '-k'], env=environment)
        shutil.rmtree(prefix, ignore_errors=True)


def simulate(path, *options):
    subprocess.run([SIMULATE, *options, '-o', path], check=True, capture_output=True)


def hostile_bytes(count):
    """Records of random bytes with a run of 0xFF records among them: times that do not
    decode, steps back and far, masks in every bit."""
    state, mask = 0x2545F4914F6CDD1D, (1 << 64) - 1
    data = bytearray(count * 20)
    for i in range(len(data)):
        state ^= (state << 13) & mask
        state ^= state >> 7
        state ^= (state << 17) & mask
        data[i] = state & 0xFF
    data[100 * 20:110 * 20] = b'\xff' * 200
    return bytes(data)


@pytest.fixture(scope='session')
def recordings():
    """A folder of recordings: many sessions, one long session, hostile records, a file cut
    short, a name outside ASCII, and a tree with other files, names outside ASCII, a folder
    deeper than a plain Windows path reaches, a link to a recording and a link to a folder
    that loops. (Wine lists no link that leads nowhere.)"""
    folder = pathlib.Path(tempfile.mkdtemp(prefix='kovelo-windows-'))
    simulate(folder / 'many.kvd', '--seed', '2015', '--records', '20000')
    simulate(folder / 'long.kvd', '--seed', '7', '--session', '300000')
    (folder / 'hostile.kvd').write_bytes(hostile_bytes(3000))
    (folder / 'cut.kvd').write_bytes(bytes(1001))
    shutil.copy(folder / 'many.kvd', folder / 'dätä 7.kvd')
    shutil.copy(folder / 'many.kvd', folder / '-x.kvd')
    fleet = folder / 'fleet'
    for sub in ('b/c', 'Prüfstand/日本', 'pack 7', DEEP_FOLDER):
        (fleet / sub).mkdir(parents=True)
    simulate(fleet / 'a.kvd', '--seed', '3', '--records', '3000')
    simulate(fleet / 'b' / 'C.KVD', '--seed', '4', '--records', '2000')
    simulate(fleet / 'b' / 'c' / 'd.kvd', '--seed', '5', '--records', '1000')
    simulate(fleet / 'Prüfstand' / 'Ölstand.kvd', '--seed', '6', '--records', '1500')
    simulate(fleet / 'Prüfstand' / '日本' / 'セル.kvd', '--seed', '8', '--records', '500')
    simulate(fleet / 'pack 7' / 'z.kvd', '--seed', '9', '--records', '700')
    simulate(fleet / DEEP_FOLDER / 'deep.kvd', '--seed', '10', '--records', '900')
    (fleet / 'linked.kvd').symlink_to('a.kvd')
    (fleet / 'b' / 'loop').symlink_to('..', target_is_directory=True)
    (fleet / 'notes.txt').write_text('not a recording\n')
    (fleet / '.kvd').write_bytes(bytes(20))
    yield folder
    shutil.rmtree(folder, ignore_errors=True)


def run_native(args, folder, stdin=b''):
    return subprocess.run([NATIVE_CLI, *args], cwd=folder, input=stdin, capture_output=True)


def run_exe(wine, args, folder, stdin=b'', **options):
    return subprocess.run([WINE, EXE, *args], cwd=folder, input=stdin, capture_output=True, env=wine, **options)


def temporary_files(folder):
    """The writer's temporary files left in the folder."""
    return sorted(p.name for p in pathlib.Path(folder).glob('.kovelo-*'))
