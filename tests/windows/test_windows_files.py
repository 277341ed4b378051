"""The rules of files on Windows, for kovelo-cli.exe under Wine: what it replaces, writes into,
refuses and leaves as it was, by any name, when a write fails, at Ctrl+C, and while another
program holds the file."""
import os
import pathlib
import resource
import shutil
import signal
import subprocess
import time

import pytest

from conftest import DEEP_FOLDER, HOLD_FILE, WINE, run_exe, run_native, simulate, temporary_files

EARLIER = b'earlier content\n'


@pytest.fixture(scope='module')
def exported(recordings):
    """What export writes of session 3 of many.kvd."""
    return run_native(['export', 'many.kvd', '3'], recordings).stdout


def earlier_file(folder, name, mode=None):
    path = folder / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(EARLIER)
    if mode is not None:
        path.chmod(mode)
    return name


def folder_with_a_file(folder, name):
    (folder / name).mkdir()
    earlier_file(folder, f'{name}/keep')
    return name


def in_new_folder(folder, name):
    (folder / name).parent.mkdir(parents=True)
    return name


def linked(folder):
    earlier_file(folder, 'real.csv')
    (folder / 'link.csv').symlink_to('real.csv')
    return 'link.csv'


def backslashed(folder):
    (folder / 'sub').mkdir()
    return 'sub\\out.csv'


# Each target of `export many.kvd 3 -o TARGET`: how the folder is laid out (giving the target),
# the status and message, and where the written bytes must be found (None: nowhere).
TARGETS = [
    ('an earlier file is replaced', lambda f: earlier_file(f, 'out.csv'), 0, '', 'out.csv'),
    ('a read-only file is refused and kept', lambda f: earlier_file(f, 'out.csv', 0o444), 2,
     'Error opening out.csv', None),
    ('a folder is refused', lambda f: folder_with_a_file(f, 'out.csv'), 2, 'Error opening out.csv', None),
    ('a missing folder is refused', lambda f: 'gone/out.csv', 2, 'Error opening gone/out.csv', None),
    ('a name outside ASCII', lambda f: 'Übersicht ß 日本.csv', 0, '', 'Übersicht ß 日本.csv'),
    ('an earlier file outside ASCII', lambda f: earlier_file(f, 'Prüfung.csv'), 0, '', 'Prüfung.csv'),
    ('backslashes', backslashed, 0, '', 'sub/out.csv'),
    ('a path past 260 characters', lambda f: in_new_folder(f, f'{DEEP_FOLDER}/out.csv'), 0, '',
     f'{DEEP_FOLDER}/out.csv'),
    ('an earlier file past 260 characters', lambda f: earlier_file(f, f'{DEEP_FOLDER}/out.csv'), 0, '',
     f'{DEEP_FOLDER}/out.csv'),
    ('a link is written through and kept', linked, 0, '', 'real.csv'),
    ('the device NUL is written into', lambda f: 'NUL', 0, '', None),
]


def files_under(folder):
    """Each file under the folder with its bytes, each link with the path it holds."""
    return {p.relative_to(folder).as_posix(): ('link', str(p.readlink())) if p.is_symlink() else p.read_bytes()
            for p in folder.rglob('*') if p.is_file() or p.is_symlink()}


@pytest.mark.parametrize('label, prepare, status, message, written', TARGETS, ids=[t[0] for t in TARGETS])
def test_export_to_target(wine, recordings, exported, tmp_path, label, prepare, status, message, written):
    target = prepare(tmp_path)
    before = files_under(tmp_path)
    done = run_exe(wine, ['export', str(recordings / 'many.kvd'), '3', '-o', target], tmp_path)
    assert done.returncode == status
    assert done.stderr.decode() == (f'kovelo-cli: {message}\n' if message else '')
    assert temporary_files(tmp_path) == []
    after = files_under(tmp_path)
    if written:
        assert after.pop(written) == exported
        before.pop(written, None)
    assert after == before


def test_written_file_past_260_characters_reads_back(wine, recordings, tmp_path):
    deep = f'{DEEP_FOLDER}/session.kvd'
    (tmp_path / deep).parent.mkdir(parents=True)
    assert run_exe(wine, ['extract', str(recordings / 'many.kvd'), '18', '-o', deep], tmp_path).returncode == 0
    shutil.copy(tmp_path / deep, tmp_path / 'session.kvd')
    exe = run_exe(wine, ['stats', deep, '--format', 'csv'], tmp_path)
    native = run_native(['stats', 'session.kvd', '--format', 'csv'], tmp_path)
    assert (exe.returncode, exe.stdout) == (0, native.stdout)


def file_size_limited():
    # A file past the limit is a failed write, not the end of the process.
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20, resource.RLIM_INFINITY))


def test_failed_write_leaves_no_temporary_file_and_the_old_content(wine, recordings, tmp_path):
    earlier_file(tmp_path, 'out.csv')
    done = run_exe(wine, ['export', str(recordings / 'long.kvd'), '1', '-o', 'out.csv'], tmp_path,
                   preexec_fn=file_size_limited)
    assert done.returncode == 2
    assert done.stderr == b'kovelo-cli: Error writing out.csv\n'
    assert temporary_files(tmp_path) == []
    assert (tmp_path / 'out.csv').read_bytes() == EARLIER


def test_ctrl_c_ends_with_130_and_removes_the_temporary_file(wine, tmp_path):
    simulate(tmp_path / 'big.kvd', '--seed', '11', '--session', '2000000')
    earlier_file(tmp_path, 'out.csv')
    call = subprocess.Popen([WINE, os.environ['KOVELO_EXE'], 'export', 'big.kvd', '1', '-o', 'out.csv'],
                            cwd=tmp_path, env=wine, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 60
    while not temporary_files(tmp_path) and call.poll() is None and time.monotonic() < deadline:
        time.sleep(0.01)
    call.send_signal(signal.SIGINT)
    _, stderr = call.communicate(timeout=60)
    assert call.returncode == 130, stderr
    assert temporary_files(tmp_path) == []
    assert (tmp_path / 'out.csv').read_bytes() == EARLIER


class HeldFile:
    """Another Windows program holding a file open, with the access and sharing given."""

    def __init__(self, wine, path, access, share):
        self.process = subprocess.Popen([WINE, HOLD_FILE, str(path), access, share], env=wine,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        said = self.process.stdout.readline()
        assert said.strip() == b'held', said

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.process.stdin.close()
        self.process.wait(timeout=60)


# Files that another program holds: which file (the recording read, or the export's earlier
# target), the access it holds and what it shares (r, w, d), and what the export gives.
HELD = [
    ('a recording another program writes, sharing reading', 'recording', 'w', 'r', 0, ''),
    ('a recording another program holds without sharing', 'recording', 'r', '-', 2, 'Error opening held.kvd'),
    ('a target another program holds without sharing is kept', 'target', 'rw', '-', 2,
     'Error opening out.csv'),
    ('a target another program holds, sharing all but deletion, is kept', 'target', 'rw', 'rw', 2,
     'Error writing out.csv'),
    ('a target another program holds, sharing all, is replaced', 'target', 'r', 'rwd', 0, ''),
]


@pytest.mark.parametrize('label, held, access, share, status, message', HELD, ids=[h[0] for h in HELD])
def test_export_while_another_program_holds_a_file(wine, recordings, exported, tmp_path, label, held, access,
                                                    share, status, message):
    shutil.copy(recordings / 'many.kvd', tmp_path / 'held.kvd')
    earlier_file(tmp_path, 'out.csv')
    with HeldFile(wine, tmp_path / ('held.kvd' if held == 'recording' else 'out.csv'), access, share):
        done = run_exe(wine, ['export', 'held.kvd', '3', '-o', 'out.csv'], tmp_path)
    assert done.returncode == status
    assert done.stderr.decode() == (f'kovelo-cli: {message}\n' if message else '')
    assert temporary_files(tmp_path) == []
    assert (tmp_path / 'out.csv').read_bytes() == (exported if status == 0 else EARLIER)


def test_extract_onto_the_recording_itself(wine, recordings, tmp_path):
    for name in ('native.kvd', 'exe.kvd'):
        shutil.copy(recordings / 'many.kvd', tmp_path / name)
    assert run_native(['extract', 'native.kvd', '3', '-o', 'native.kvd'], tmp_path).returncode == 0
    assert run_exe(wine, ['extract', 'exe.kvd', '3', '-o', 'exe.kvd'], tmp_path).returncode == 0
    assert (tmp_path / 'exe.kvd').read_bytes() == (tmp_path / 'native.kvd').read_bytes()
    assert temporary_files(tmp_path) == []


def test_folder_given_with_backslashes_is_walked_with_backslashes(wine, recordings):
    native = run_native(['sessions', 'fleet/b', 'fleet/Prüfstand'], recordings)
    exe = run_exe(wine, ['sessions', 'fleet\\b', 'fleet\\Prüfstand'], recordings)
    rows = native.stdout.split(b'\n')
    expected = b'\n'.join(rows[:1] + [row.replace(b'/', b'\\') for row in rows[1:]])
    assert (exe.returncode, exe.stdout) == (0, expected)
