"""kovelo-cli.exe under Wine writes what the native kovelo-cli writes: the same bytes on
standard output and in files, the same messages and exit statuses."""
import pytest

from conftest import run_exe, run_native

# Each case's arguments; OUT stands for a file of each tool's own (named outside ASCII),
# STDIN=NAME for that recording given on standard input, and {folder} for the recordings'
# folder, a path that starts with /.
CASES = [
    ['sessions', 'many.kvd'],
    ['sessions', 'long.kvd', '--format', 'json'],
    ['sessions', 'hostile.kvd', '--format', 'csv'],
    ['sessions', 'dätä 7.kvd', '--format', 'json'],
    ['sessions', 'fleet', 'many.kvd'],
    ['sessions', 'fleet/', '--format', 'json'],
    ['sessions', '-', '--format', 'json', 'STDIN=many.kvd'],
    ['sessions', '--', '-x.kvd'],
    ['sessions', '{folder}/fleet/a.kvd', '{folder}/missing.kvd'],
    ['stats', 'many.kvd'],
    ['stats', 'many.kvd', '--format', 'csv'],
    ['stats', 'many.kvd', '--format', 'json'],
    ['stats', 'many.kvd', '3', '--format', 'json'],
    ['stats', 'long.kvd', '1'],
    ['stats', 'hostile.kvd', '--format', 'json'],
    ['stats', 'fleet', '--format', 'csv'],
    ['stats', 'fleet', 'dätä 7.kvd', '--format', 'json'],
    ['stats', 'many.kvd', '18', '--from', '2015-Feb-09 20:49:25', '--to', '2015-02-09T21:00:00'],
    ['samples', 'many.kvd', '3'],
    ['samples', 'many.kvd', '3', '--format', 'json'],
    ['samples', 'many.kvd', '3', '--filter', '--format', 'csv'],
    ['samples', 'hostile.kvd', '2', '--format', 'json'],
    ['samples', 'many.kvd', '18', '--filter', '--to', '2015-02-09T21:00:00'],
    ['samples', '-', '5', 'STDIN=many.kvd'],
    ['events', 'many.kvd', '5'],
    ['events', 'many.kvd', '5', '--format', 'json'],
    ['events', 'long.kvd', '1', '--format', 'csv'],
    ['events', 'many.kvd', '18', '--from', '2015-02-09 20:49:25'],
    ['export', 'many.kvd', '3'],
    ['export', 'many.kvd', '3', '--filter', '-o', '-'],
    ['export', 'many.kvd', '18', '--filter', '--to', '2015-02-09T21:00:00', '-o', 'OUT'],
    ['export', 'long.kvd', '1', '-o', 'OUT'],
    ['export', 'long.kvd', '1', '--filter', '-o', 'OUT'],
    ['export', 'dätä 7.kvd', '2', '-o', 'OUT'],
    ['extract', 'many.kvd', '3', '-o', 'OUT'],
    ['extract', 'long.kvd', '1', '--from', '2000-01-01 00:00:00', '-o', 'OUT'],
    ['extract', 'hostile.kvd', '2', '-o', '-'],
    ['sessions', 'missing.kvd'],
    ['sessions', 'cut.kvd'],
    ['stats', 'fleet', 'cut.kvd', 'missing.kvd'],
    ['samples', 'fleet', '1'],
    ['stats', 'many.kvd', '999'],
    ['samples', 'many.kvd', '3', '--from', 'yesterday'],
    ['export', 'many.kvd', '3', '--from', '2030-01-01 00:00:00'],
    ['export', 'many.kvd', '3', '-o', ''],
    ['export', 'many.kvd', '3', '-o', 'fleet'],
    ['extract', 'many.kvd', '3', '-o', 'no/such/folder/x.kvd'],
    ['sessions'],
    ['frobnicate', 'many.kvd'],
    ['sessions', 'many.kvd', '--format', 'xml'],
    ['--help'],
    ['stats', '--help'],
    ['--version'],
]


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
