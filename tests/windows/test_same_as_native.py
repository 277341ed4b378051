"""kovelo-cli.exe under Wine writes what the native kovelo-cli writes: the same bytes on
standard output and in files, the same messages and exit statuses."""
import json
import pathlib

import pytest

from conftest import run_exe, run_native

# The table every other build of kovelo-cli is held to the native one by: each case's
# arguments; OUT stands for a file of each tool's own (here named outside ASCII), STDIN=NAME for
# that recording given on standard input, and {folder} for the recordings' folder.
CASES = json.loads((pathlib.Path(__file__).parents[1] / 'cli_cases.json').read_text(encoding='utf-8'))


def run(tool, wine, args, folder):
    stdin = next((a for a in args if a.startswith('STDIN=')), None)
    out = f'{tool}-ergebnis-ü.out'
    given = [out if a == 'OUT' else a.replace('{folder}', str(folder)) for a in args if a != stdin]
    data = (folder / stdin[len('STDIN='):]).read_bytes() if stdin else b''
    done = run_native(given, folder, data) if tool == 'native' else run_exe(wine, given, folder, data)
    written = folder / out
    file = written.read_bytes() if 'OUT' in args and written.exists() else None
    written.unlink(missing_ok=True)
    return done, file


@pytest.mark.parametrize('args', CASES, ids=lambda args: ' '.join(args) or '(no arguments)')
def test_exe_writes_what_native_writes(wine, recordings, args):
    native, native_file = run('native', wine, args, recordings)
    exe, exe_file = run('exe', wine, args, recordings)
    assert exe.returncode == native.returncode
    assert exe.stderr.decode() == native.stderr.decode()
    assert exe.stdout == native.stdout, 'standard output differs'
    if 'OUT' in args:
        assert native_file is not None, 'the native tool wrote no file'
        assert exe_file == native_file, 'the files differ'


def test_plot_says_in_one_line_that_this_build_does_not_draw(wine, recordings):
    done = run_exe(wine, ['plot', 'many.kvd', '3', '-o', 'plot.png'], recordings)
    assert done.returncode == 2
    assert done.stderr == b'kovelo-cli: this build of kovelo-cli does not draw: plot needs the desktop kovelo-cli\n'
    assert not (recordings / 'plot.png').exists()
