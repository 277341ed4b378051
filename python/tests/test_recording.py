"""kovelo.open and Recording: the same data as kovelo-cli, as DataFrames and numpy columns."""

import datetime
import json
import os
import subprocess
import sys
import threading

import numpy as np
import pandas as pd
import pytest

import kovelo
from conftest import as_seconds, as_user, assert_left_as_they_were, cli_table, kovelo_time, record, seconds_after

# Sessions of the demo recording worth a look: the first, a short one, the longest, the last.
FIRST, SHORT, LONGEST, LAST = 1, 3, 18, 30
# A stretch inside the longest session, as kovelo-cli --from and --to take it.
RANGE_FROM, RANGE_TO = "2015-Feb-09 20:49:25", "2015-02-09T21:00:00"


@pytest.fixture(scope="module")
def rec(demo):
    with kovelo.open(demo) as opened:
        yield opened


def range_options(start, end):
    return [*(["--from", start] if start else []), *(["--to", end] if end else [])]


RANGES = [(None, None), (RANGE_FROM, None), (None, RANGE_TO), (RANGE_FROM, RANGE_TO)]
# Whole sessions, and the ranges of the longest one.
SESSION_CASES = [(number, None, None) for number in (FIRST, SHORT, LONGEST, LAST)] + [
    (LONGEST, start, end) for start, end in RANGES[1:]]


def test_the_demo_session_the_ranges_name_is_the_longest(rec):
    sessions = rec.sessions()
    assert sessions.loc[sessions.samples.idxmax(), "number"] == LONGEST
    assert len(sessions) == LAST


# Sessions


def test_sessions_are_those_kovelo_cli_lists(rec, demo, cli):
    listed = cli_table(cli("sessions", demo), delimiter="\t")
    sessions = rec.sessions()
    assert list(sessions.columns) == ["number", "start", "end", "samples", "start_index", "end_index"]
    assert sessions.number.tolist() == [int(row["#"]) for row in listed]
    assert (as_seconds(sessions.start) == [kovelo_time(row["Start"]) for row in listed]).all()
    assert (as_seconds(sessions.end) == [kovelo_time(row["End"]) for row in listed]).all()
    assert sessions.samples.tolist() == [int(row["Samples"]) for row in listed]


def test_sessions_cover_the_records_in_order(rec):
    sessions = rec.sessions()
    assert sessions.start_index.iloc[0] == 0
    assert (sessions.end_index - sessions.start_index + 1 == sessions.samples).all()
    assert (sessions.start_index.iloc[1:].to_numpy() == sessions.end_index.iloc[:-1].to_numpy() + 1).all()


# Samples


def check_samples_as_exported(frame, exported, listed):
    """The DataFrame against kovelo-cli export (fields) and samples (Count) of the same session."""
    assert len(frame) == len(exported) == len(listed)
    assert (as_seconds(frame.time) == [kovelo_time(row["Time"]) for row in exported]).all()
    assert (frame.flag_i.to_numpy() == ["I" in row["Flags"] for row in exported]).all()
    assert (frame.flag_b.to_numpy() == ["B" in row["Flags"] for row in exported]).all()
    for mask, prefix in (("oc", "OC"), ("odc", "ODC")):
        cells = [sum(int(row[f"{prefix}{chr(65 + cell)}"]) << cell for cell in range(20)) for row in exported]
        assert ((frame[mask].to_numpy() & 0xFFFFF) == cells).all()
    assert [f"{t:5.2f}" for t in frame.temperature] == [row["Temp"] for row in exported]
    assert [f"{s:4.1f}" for s in frame["stack"]] == [row["Stack"] for row in exported]
    assert frame.charge_rate.tolist() == [int(row["Charge Rate"]) for row in exported]
    assert frame["count"].tolist() == [int(row["Count"]) for row in listed]


@pytest.mark.parametrize("filtered", [False, True])
@pytest.mark.parametrize("number,start,end", SESSION_CASES)
def test_samples_are_those_kovelo_cli_exports(rec, demo, cli, number, filtered, start, end):
    options = (["--filter"] if filtered else []) + range_options(start, end)
    exported = cli_table(cli("export", demo, number, *options))
    listed = cli_table(cli("samples", demo, number, *options), delimiter="\t")
    frame = rec.samples(number, filter=filtered, start=start, end=end)
    assert list(frame.columns) == ["time", "flag_i", "flag_b", "oc", "odc", "temperature", "stack",
                                   "charge_rate", "count", "index"]
    check_samples_as_exported(frame, exported, listed)


def test_raw_samples_are_each_record_of_the_session_in_order(rec):
    session = rec.sessions().iloc[LONGEST - 1]
    frame = rec.samples(LONGEST)
    assert frame["index"].tolist() == list(range(session.start_index, session.end_index + 1))
    assert (frame["count"] == 1).all()


def test_a_summary_stands_for_its_run_of_samples(rec):
    raw = rec.samples(LONGEST)
    summaries = rec.samples(LONGEST, filter=True)
    assert summaries["count"].sum() == len(raw)
    first = np.concatenate([[0], np.cumsum(summaries["count"].to_numpy())[:-1]])
    assert (summaries["index"].to_numpy() == raw["index"].to_numpy()[first]).all()
    assert (summaries.oc.to_numpy() == raw.oc.to_numpy()[first]).all()
    # Its means are those of its samples.
    runs = np.repeat(np.arange(len(summaries)), summaries["count"].to_numpy())
    assert np.allclose(raw.temperature.groupby(runs).mean().to_numpy(), summaries.temperature.to_numpy())
    assert (raw.flag_i.groupby(runs).any().to_numpy() == summaries.flag_i.to_numpy()).all()


def test_range_samples_are_the_raw_samples_within_the_range(rec):
    raw = rec.samples(LONGEST)
    ranged = rec.samples(LONGEST, start=RANGE_FROM, end=RANGE_TO)
    inside = raw[(raw.time >= kovelo_time(RANGE_FROM)) & (raw.time <= np.datetime64("2015-02-09T21:00:00"))]
    assert ranged["index"].tolist() == inside["index"].tolist()
    assert ranged.time.iloc[0] == kovelo_time(RANGE_FROM)


# Statistics


def check_statistics_row(row, expected):
    for column, text in expected.items():
        value = row[column]
        if column in ("start", "end") and text == "not-a-date-time":
            assert pd.isna(value), column
        elif column in ("start", "end"):
            assert as_seconds([value])[0] == kovelo_time(text), column
        elif "." in text or column.endswith(("_min", "_mean", "_max")):
            assert value == float(text), column   # the shortest text reads back as the same double
        else:
            assert value == int(text), column


def test_stats_of_every_session_are_those_of_kovelo_cli(rec, demo, cli):
    expected = cli_table(cli("stats", demo, "--format", "csv"))
    stats = rec.stats()
    assert list(stats.columns[: len(expected[0])]) == list(expected[0])
    assert len(stats) == len(expected)
    for (_, row), want in zip(stats.iterrows(), expected):
        check_statistics_row(row, want)


def test_stats_of_gapped_and_damaged_sessions_are_those_of_kovelo_cli(tmp_path, cli):
    # An hour's gap after the first sample, and a record whose time does not decode.
    undated = b"\xff" * 20
    path = tmp_path / "gapped.kvd"
    path.write_bytes(b"".join([seconds_after("2015-02-09T09:00:00", 0, charge_rate=-10),
                               *(seconds_after("2015-02-09T10:00:00", i, charge_rate=-10) for i in range(3)),
                               undated, seconds_after("2015-02-09T10:00:05", 0)]))
    expected = cli_table(cli("stats", path, "--format", "csv"))
    stats = kovelo.open(path).stats()
    assert [row["gap_s"] for row in expected] == ["3600", "0"]
    assert [row["undated_samples"] for row in expected] == ["0", "1"]
    for (_, row), want in zip(stats.iterrows(), expected):
        check_statistics_row(row, want)


@pytest.mark.parametrize("start,end", RANGES)
def test_stats_of_a_session_and_its_range_are_those_of_kovelo_cli(rec, demo, cli, start, end):
    expected = cli_table(cli("stats", demo, LONGEST, "--format", "csv", *range_options(start, end)))
    stats = rec.stats(LONGEST, start=start, end=end)
    assert len(stats) == 1
    check_statistics_row(stats.iloc[0], expected[0])


@pytest.mark.parametrize("number", [FIRST, LONGEST, LAST])
def test_stats_give_every_cell_as_kovelo_cli_json_does(rec, demo, cli, number):
    document = json.loads(cli("stats", demo, number, "--format", "json"))
    cells = document["sessions"][0]["cells"]
    row = rec.stats(number).iloc[0]
    for mask, of_mask in cells.items():
        for cell, activity in of_mask.items():
            assert row[f"{mask.lower()}_{cell}_events"] == activity["events"]
            assert row[f"{mask.lower()}_{cell}_on_s"] == activity["on_s"]
        assert row[f"{mask.lower()}_events"] == sum(a["events"] for a in of_mask.values())


def test_stats_of_every_session_agree_with_those_of_each(rec):
    every = rec.stats()
    for number in (FIRST, LONGEST, LAST):
        pd.testing.assert_frame_equal(every.iloc[[number - 1]].reset_index(drop=True), rec.stats(number))


def test_range_stats_start_and_end_at_the_range_samples(rec):
    row = rec.stats(LONGEST, start=RANGE_FROM, end=RANGE_TO).iloc[0]
    samples = rec.samples(LONGEST, start=RANGE_FROM, end=RANGE_TO)
    assert row.start == samples.time.iloc[0] and row.end == samples.time.iloc[-1]
    assert row.samples == len(samples)
    assert row.temperature_min == samples.temperature.min()
    assert row.temperature_max == samples.temperature.max()
    assert row.flag_i_samples == samples.flag_i.sum()


# Events


@pytest.mark.parametrize("number,start,end", SESSION_CASES)
def test_events_are_those_of_kovelo_cli(rec, demo, cli, number, start, end):
    expected = cli_table(cli("events", demo, number, "--format", "csv", *range_options(start, end)))
    events = rec.events(number, start=start, end=end)
    assert list(events.columns) == ["mask", "cell", "set", "set_index", "clear", "clear_index", "duration_s", "open"]
    assert len(events) == len(expected)
    assert events["mask"].tolist() == [row["mask"] for row in expected]
    assert events["cell"].tolist() == [row["cell"] for row in expected]
    assert (as_seconds(events["set"]) == [kovelo_time(row["set"]) for row in expected]).all()
    assert events["set_index"].tolist() == [int(row["set_index"]) for row in expected]
    assert (as_seconds(events["clear"]).astype(str) == [str(kovelo_time(row["clear"])) for row in expected]).all()
    assert [None if pd.isna(i) else int(i) for i in events["clear_index"]] == [
        int(row["clear_index"]) if row["clear_index"] else None for row in expected]
    assert events["duration_s"].tolist() == [int(row["duration_s"]) for row in expected]
    assert events["open"].tolist() == [row["clear_index"] == "" for row in expected]


def test_events_sum_to_the_cells_of_the_stats(rec):
    events = rec.events(LONGEST)
    row = rec.stats(LONGEST).iloc[0]
    for (mask, cell), group in events.groupby(["mask", "cell"]):
        assert row[f"{mask.lower()}_{cell}_events"] == len(group)
        assert row[f"{mask.lower()}_{cell}_on_s"] == group.duration_s.sum()


# Files


@pytest.mark.parametrize("start,end", [(None, None), (RANGE_FROM, RANGE_TO)])
@pytest.mark.parametrize("filtered", [False, True])
def test_export_csv_writes_what_kovelo_cli_export_writes(rec, demo, cli, tmp_path, filtered, start, end):
    options = (["--filter"] if filtered else []) + range_options(start, end)
    ours, theirs = tmp_path / "python.csv", tmp_path / "cli.csv"
    rec.export_csv(LONGEST, ours, filter=filtered, start=start, end=end)
    cli("export", demo, LONGEST, *options, "-o", theirs)
    assert ours.read_bytes() == theirs.read_bytes()


@pytest.mark.parametrize("start,end", [(None, None), (RANGE_FROM, None), (RANGE_FROM, RANGE_TO)])
def test_extract_writes_what_kovelo_cli_extract_writes(rec, demo, cli, tmp_path, start, end):
    ours, theirs = tmp_path / "python.kvd", tmp_path / "cli.kvd"
    rec.extract(LONGEST, ours, start=start, end=end)
    cli("extract", demo, LONGEST, *range_options(start, end), "-o", theirs)
    assert ours.read_bytes() == theirs.read_bytes()


def test_an_extracted_session_reopens_as_that_session(rec, tmp_path):
    rec.extract(SHORT, tmp_path / "short.kvd")
    with kovelo.open(tmp_path / "short.kvd") as extracted:
        assert len(extracted) == 1
        ours = extracted.samples(1).drop(columns="index")
        pd.testing.assert_frame_equal(ours, rec.samples(SHORT).drop(columns="index"))


def test_export_csv_keeps_an_earlier_file_it_cannot_replace(rec, tmp_path):
    target = tmp_path / "folder.csv"
    target.mkdir()
    with pytest.raises(kovelo.RecordingError, match=f"^Error opening {target}$"):
        rec.export_csv(SHORT, target)
    assert target.is_dir()


@pytest.mark.parametrize("target", ["kept.csv", "link.csv"])
@pytest.mark.parametrize("method", ["export_csv", "extract"])
def test_a_read_only_file_and_a_link_to_it_are_left_as_they_were(protected, method, target):
    script = f"import sys, kovelo; kovelo.open(sys.argv[1]).{method}(1, sys.argv[2])"
    done = subprocess.run(as_user([sys.executable, "-c", script, protected / "demo.kvd", protected / target]),
                          capture_output=True)
    assert done.returncode == 1
    assert done.stderr.decode().splitlines()[-1] == f"kovelo._core.RecordingError: Error opening {protected / target}"
    assert_left_as_they_were(protected)


REWRITE = """
import json, sys, kovelo
path, how = sys.argv[1], sys.argv[2]
original = open(path, "rb").read()
seen = []
def attempt(call):
    try:
        call()
        seen.append("read")
    except kovelo.RecordingError as error:
        seen.append(str(error))
rec = kovelo.open(path)
attempt(lambda: rec.extract(2, path))
attempt(lambda: rec.export_csv(3, path))
attempt(lambda: rec.samples(1))
seen.append(open(path, "rb").read() == original)
with open(path, "r+b") as out:   # another writer, in place
    out.write(original[::-1] if how == "same-size" else original[: len(original) // 2])
for call in (lambda: rec.samples(1), lambda: rec.samples(3, filter=True), lambda: rec.stats(), lambda: rec.stats(1),
             lambda: rec.events(1), lambda: rec.export_csv(1, "/dev/null"), lambda: rec.extract(1, "/dev/null")):
    attempt(call)
print(json.dumps(seen))
"""


@pytest.mark.parametrize("how", ["same-size", "shorter"])
def test_a_recording_written_since_it_was_opened_is_read_no_more(closed_folder, how):
    """As a user whose folder takes no new files, where a recording is rewritten in place: writing
    onto the open recording through it is refused, and once another writer has rewritten it
    every read raises, instead of reading the new bytes as the old sessions."""
    path = closed_folder / "demo.kvd"
    done = subprocess.run(as_user([sys.executable, "-c", REWRITE, path, how]), capture_output=True)
    assert done.returncode == 0, done.stderr.decode()
    changed = f"File changed since it was opened: {path}"
    assert json.loads(done.stdout) == [changed, changed, "read", True] + [changed] * 7


# Errors, in the program's own words


def make_file(tmp_path, name, data):
    path = tmp_path / name
    path.write_bytes(data)
    return path


@pytest.mark.parametrize(
    "make,message",
    [
        (lambda tmp: tmp / "missing.kvd", "Error opening {path}"),
        (lambda tmp: tmp, "Error opening {path}"),
        (lambda tmp: make_file(tmp, "short.kvd", record() + b"\0"), "File size is not a multiple of sample size"),
    ],
    ids=["missing", "folder", "size"],
)
def test_a_recording_that_cannot_be_used_raises_the_programs_message(tmp_path, make, message):
    path = make(tmp_path)
    with pytest.raises(kovelo.RecordingError) as raised:
        kovelo.open(path)
    assert str(raised.value) == message.format(path=path)


def test_the_messages_are_those_of_kovelo_cli(tmp_path, cli):
    path = make_file(tmp_path, "short.kvd", b"\0" * 21)
    with pytest.raises(kovelo.RecordingError) as raised:
        kovelo.open(path)
    assert str(raised.value) in cli("sessions", path, status=2)


def test_a_session_number_out_of_range_raises_index_error(rec, demo, cli):
    with pytest.raises(IndexError) as raised:
        rec.samples(LAST + 1)
    assert str(raised.value) == f"No session {LAST + 1}: the file holds {LAST} sessions"
    assert str(raised.value) in cli("samples", demo, LAST + 1, status=2)
    with pytest.raises(IndexError, match="No session 0: "):
        rec.events(0)


def test_a_range_without_samples_raises_the_programs_message(rec, demo, cli):
    start, end = "2015-Feb-09 03:00:00", "2015-Feb-09 04:00:00"
    with pytest.raises(kovelo.RecordingError) as raised:
        rec.samples(LONGEST, start=start, end=end)
    assert str(raised.value) == f"No samples between {start} and {end}"
    assert str(raised.value) in cli("samples", demo, LONGEST, "--from", start, "--to", end, status=2)


@pytest.mark.parametrize(
    "call,error,message",
    [
        (lambda r: r.samples(1, start="2015-02-30 00:00:00"), ValueError, "Not a time: 2015-02-30 00:00:00"),
        (lambda r: r.samples(1, start="yesterday"), ValueError, "Not a time: yesterday"),
        (lambda r: r.samples(1, start="2015-Feb-10 00:00:00", end="2015-Feb-09 00:00:00"), ValueError,
         "start 2015-Feb-10 00:00:00 is after end 2015-Feb-09 00:00:00"),
        (lambda r: r.stats(start="2015-Feb-09 00:00:00"), ValueError, "start and end need a session number"),
        (lambda r: r.samples(1, start=pd.Timestamp("2015-02-09", tz="UTC")), ValueError, "no time zone"),
        (lambda r: r.samples(1, start=3.5), TypeError, "not a time"),
        (lambda r: r.samples("1"), TypeError, ""),
        (lambda r: r.samples(True), TypeError, "integer"),
    ],
    ids=["no-such-day", "no-time", "start-after-end", "stats-range-without-number", "time-zone", "float",
         "text-number", "bool-number"],
)
def test_wrong_arguments_raise_python_errors(rec, call, error, message):
    with pytest.raises(error, match=message):
        call(rec)


class PathLike:
    """An os.PathLike of a given str or bytes."""

    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        return self.path


NUL = "embedded null byte"
HOSTILE_TIME = "2015-02-09 20:49:25\0junk"
NOT_THAT_TIME = r"^Not a time: 2015-02-09 20:49:25\\x00junk \("


@pytest.mark.parametrize(
    "call,error,message",
    [
        (lambda rec: kovelo.open("demo.kvd\0x"), ValueError, NUL),
        (lambda rec: kovelo.open(os.fsencode("demo.kvd\0x")), ValueError, NUL),
        (lambda rec: kovelo.open(PathLike("demo.kvd\0x")), ValueError, NUL),
        (lambda rec: kovelo.open(PathLike(os.fsencode("demo.kvd\0x"))), ValueError, NUL),
        (lambda rec: rec.export_csv(2, "out.csv\0.txt"), ValueError, NUL),
        (lambda rec: rec.export_csv(2, os.fsencode("out.csv\0.txt")), ValueError, NUL),
        (lambda rec: rec.export_csv(2, PathLike("out.csv\0.txt")), ValueError, NUL),
        (lambda rec: rec.extract(2, "out.kvd\0.txt"), ValueError, NUL),
        (lambda rec: rec.extract(2, PathLike(os.fsencode("out.kvd\0.txt"))), ValueError, NUL),
        (lambda rec: rec.samples(LONGEST, start=HOSTILE_TIME), ValueError, NOT_THAT_TIME),
        (lambda rec: rec.events(LONGEST, end=HOSTILE_TIME), ValueError, NOT_THAT_TIME),
        (lambda rec: rec.samples(2**63), IndexError, f"^No session {2**63}: the file holds {LAST} sessions$"),
        (lambda rec: rec.stats(2**64 + 1), IndexError, f"^No session {2**64 + 1}: "),
        (lambda rec: rec.events(-2**63 - 1), IndexError, f"^No session {-2**63 - 1}: "),
        (lambda rec: rec.export_csv(-1, "out.csv"), IndexError, "^No session -1: "),
        (lambda rec: rec.extract(10**30, "out.kvd"), IndexError, f"^No session {10**30}: "),
        (lambda rec: rec.export_csv(2, ""), kovelo.RecordingError, "^Error opening ''$"),
        (lambda rec: rec.extract(2, b""), kovelo.RecordingError, "^Error opening ''$"),
        (lambda rec: kovelo.open(""), kovelo.RecordingError, "^Error opening ''$"),
    ],
    ids=["open-nul-str", "open-nul-bytes", "open-nul-pathlike", "open-nul-bytes-pathlike", "export-nul-str",
         "export-nul-bytes", "export-nul-pathlike", "extract-nul-str", "extract-nul-bytes-pathlike", "start-nul",
         "end-nul", "number-2**63", "number-2**64+1", "number-below-int64", "number-negative", "number-10**30",
         "export-empty-path", "extract-empty-path", "open-empty-path"],
)
def test_hostile_arguments_raise_before_any_file_is_touched(demo, tmp_path, monkeypatch, call, error, message):
    """Each raises its Python exception; the folder holds the recording alone, as it was. A path
    cut at its NUL byte would name demo.kvd, or write out.csv or out.kvd."""
    monkeypatch.chdir(tmp_path)
    (tmp_path / "demo.kvd").write_bytes(demo.read_bytes())
    with kovelo.open("demo.kvd") as rec:
        with pytest.raises(error, match=message):
            call(rec)
    assert [path.name for path in tmp_path.iterdir()] == ["demo.kvd"]
    assert (tmp_path / "demo.kvd").read_bytes() == demo.read_bytes()


def test_a_closed_recording_answers_only_its_sessions(demo):
    rec = kovelo.open(demo)
    rec.close()
    assert rec.closed and len(rec.sessions()) == LAST
    with pytest.raises(ValueError, match="closed"):
        rec.samples(1)


# Times, dtypes and NaT, on recordings built byte by byte


def test_samples_of_a_recording_built_byte_by_byte(tmp_path):
    data = b"".join([
        record(2015, 2, 9, 20, 49, 25, oc=0b101, odc=1 << 19, temp_value=700, temp_reference=512, flag_i=True,
               charge_rate=-17, stack_raw=310),
        record(2015, 2, 9, 20, 49, 26, oc=0b101 | 0xFFF00000, flag_b=True, charge_rate=1023, stack_raw=0),
    ])
    with kovelo.open(make_file(tmp_path, "two.kvd", data)) as rec:
        samples = rec.samples(1, as_numpy=True)
    assert samples["time"].tolist() == [datetime.datetime(2015, 2, 9, 20, 49, 25),
                                        datetime.datetime(2015, 2, 9, 20, 49, 26)]
    assert samples["flag_i"].tolist() == [True, False] and samples["flag_b"].tolist() == [False, True]
    assert samples["oc"].tolist() == [0b101, 0b101 | 0xFFF00000]   # the whole mask word, as read
    assert samples["odc"].tolist() == [1 << 19, 0]
    assert samples["charge_rate"].tolist() == [-17, 1023]
    assert samples["stack"].tolist() == pytest.approx([33.0 - 310 / 31, 33.0])
    assert samples["index"].tolist() == [0, 1]


def test_time_fields_carry_over_as_the_program_decodes_them(tmp_path):
    # Hour 24 and minute 60 carry into the next day and hour, as the windows show them.
    data = record(2015, 2, 9, 23, 59, 59) + record(2015, 2, 9, 24, 0, 0) + record(2015, 2, 9, 24, 0, 1)
    with kovelo.open(make_file(tmp_path, "carry.kvd", data)) as rec:
        times = rec.samples(1, as_numpy=True)["time"]
    assert times.tolist() == [datetime.datetime(2015, 2, 9, 23, 59, 59), datetime.datetime(2015, 2, 10, 0, 0, 0),
                              datetime.datetime(2015, 2, 10, 0, 0, 1)]


def test_times_that_do_not_decode_are_nat(tmp_path):
    # Samples in month 0 (no date) between samples with times: the segmentation breaks into and
    # out of them as the program does, and their times are NaT.
    good = [seconds_after("2015-02-09T10:00:00", i) for i in range(3)]
    bad = [record(2015, 0, 9, 10, 0, i) for i in range(3)]
    later = [seconds_after("2015-02-09T11:00:00", i) for i in range(3)]
    with kovelo.open(make_file(tmp_path, "nat.kvd", b"".join(good + bad + later))) as rec:
        sessions = rec.sessions(as_numpy=True)
        samples = rec.samples(3)
        stats = rec.stats()
    assert sessions["samples"].tolist() == [3, 2, 4]
    assert np.isnat(sessions["start"]).tolist() == [False, True, True]
    assert np.isnat(sessions["end"]).tolist() == [False, True, False]
    assert samples.time.isna().tolist() == [True, False, False, False]
    assert stats.start.isna().tolist() == [False, True, True]
    assert stats.end.isna().tolist() == [False, True, False]


def test_numpy_columns_have_the_programs_types(tmp_path):
    data = b"".join(seconds_after("2015-02-09T10:00:00", i, oc=i & 1) for i in range(10))
    with kovelo.open(make_file(tmp_path, "types.kvd", data)) as rec:
        sessions = rec.sessions(as_numpy=True)
        samples = rec.samples(1, as_numpy=True)
        summaries = rec.samples(1, filter=True, as_numpy=True)
        stats = rec.stats(as_numpy=True)
        events = rec.events(1, as_numpy=True)
    assert {name: str(column.dtype) for name, column in sessions.items()} == {
        "number": "int64", "start": "datetime64[s]", "end": "datetime64[s]", "samples": "int64",
        "start_index": "int64", "end_index": "int64"}
    expected = {"time": "datetime64[s]", "flag_i": "bool", "flag_b": "bool", "oc": "uint32", "odc": "uint32",
                "temperature": "float64", "stack": "float64", "charge_rate": "int16", "count": "int64",
                "index": "int64"}
    assert {name: str(column.dtype) for name, column in samples.items()} == expected
    assert {name: str(column.dtype) for name, column in summaries.items()} == expected
    assert str(stats["start"].dtype) == "datetime64[s]" and str(stats["temperature_mean"].dtype) == "float64"
    assert str(stats["oc_T_on_s"].dtype) == "int64"
    assert events["mask"].tolist() == ["OC"] * 5 and events["cell"].tolist() == ["A"] * 5
    assert str(events["set"].dtype) == "datetime64[s]"
    assert events["clear_index"].tolist() == [2, 4, 6, 8, 10][:4] + [-1]
    assert events["open"].tolist() == [False] * 4 + [True]
    assert np.isnat(events["clear"][-1])


def test_dataframes_hold_times_as_datetimes_and_open_events_as_missing(tmp_path):
    data = b"".join(seconds_after("2015-02-09T10:00:00", i, oc=1) for i in range(4))
    with kovelo.open(make_file(tmp_path, "open.kvd", data)) as rec:
        sessions = rec.sessions()
        events = rec.events(1)
    # datetime64[s] from pandas 2 on; pandas 1 keeps every time in nanoseconds.
    assert pd.api.types.is_datetime64_dtype(sessions.start)
    assert str(events["clear_index"].dtype) == "Int64"
    assert events["clear_index"].isna().tolist() == [True] and events["clear"].isna().tolist() == [True]
    assert events["duration_s"].tolist() == [3]


def test_a_lone_final_sample_is_left_out_with_a_warning(tmp_path):
    data = b"".join(seconds_after("2015-02-09T10:00:00", i) for i in range(3)) + record(2015, 3, 1)
    with pytest.warns(kovelo.RecordingWarning, match="^Last session contains just one sample$"):
        rec = kovelo.open(make_file(tmp_path, "lone.kvd", data))
    assert rec.sessions()["samples"].tolist() == [3]


# Ranges given as Python times


def test_a_range_takes_datetimes_numpy_and_pandas_times_alike(rec):
    expected = rec.samples(LONGEST, start=RANGE_FROM, end=RANGE_TO)
    for start, end in [
        (datetime.datetime(2015, 2, 9, 20, 49, 25), datetime.datetime(2015, 2, 9, 21, 0, 0)),
        (np.datetime64("2015-02-09T20:49:25"), np.datetime64("2015-02-09T21:00")),
        (pd.Timestamp("2015-02-09 20:49:25"), pd.Timestamp("2015-02-09 21:00:00")),
        # Whole seconds only: a start rounds up, an end down.
        (np.datetime64("2015-02-09T20:49:24.001", "ms"), pd.Timestamp("2015-02-09 21:00:00.999999999")),
        (datetime.datetime(2015, 2, 9, 20, 49, 24, 1), datetime.datetime(2015, 2, 9, 21, 0, 0, 999999)),
        ("2015-02-09 20:49:25", "2015-Feb-09 21:00:00"),
    ]:
        pd.testing.assert_frame_equal(rec.samples(LONGEST, start=start, end=end), expected)


def test_a_range_end_left_out_or_nat_reaches_the_session_end(rec):
    expected = rec.samples(LONGEST, start=RANGE_FROM)
    pd.testing.assert_frame_equal(rec.samples(LONGEST, start=RANGE_FROM, end=pd.NaT), expected)
    pd.testing.assert_frame_equal(rec.samples(LONGEST, start=RANGE_FROM, end=np.datetime64("NaT")), expected)
    pd.testing.assert_frame_equal(rec.samples(LONGEST, start=RANGE_FROM, end=datetime.date(2100, 1, 1)), expected)


# Use from Python programs


def test_threads_may_share_a_recording(rec):
    expected = [rec.samples(number) for number in (FIRST, LONGEST, LAST)]
    results, failures = {}, []

    def read(thread):
        try:
            for _ in range(3):
                results[thread] = [rec.samples(number) for number in (FIRST, LONGEST, LAST)]
        except Exception as error:   # noqa: BLE001 - reported below
            failures.append(error)

    threads = [threading.Thread(target=read, args=(i,)) for i in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert not failures
    for frames in results.values():
        for frame, want in zip(frames, expected):
            pd.testing.assert_frame_equal(frame, want)


def test_threads_may_share_a_recording_while_one_closes_it(demo):
    """Lookups that see the recording open answer; those after close() raise ValueError."""
    rec = kovelo.open(demo)
    start = threading.Barrier(5)
    outcomes, failures = [], []

    def read():
        start.wait()
        try:
            for _ in range(500):
                rec.samples(SHORT, as_numpy=True)
                rec.events(SHORT, as_numpy=True)
            outcomes.append("read")
        except ValueError as error:
            outcomes.append(str(error))
        except Exception as error:   # noqa: BLE001 - reported below
            failures.append(error)

    threads = [threading.Thread(target=read) for _ in range(4)]
    for thread in threads:
        thread.start()
    start.wait()
    rec.close()
    for thread in threads:
        thread.join()
    assert not failures
    assert set(outcomes) <= {"read", f"the recording {demo} is closed"} and len(outcomes) == 4


def test_paths_keep_their_bytes(tmp_path):
    name = os.fsdecode(b"caf\xe9, \xff.kvd")   # not UTF-8: surrogate escapes
    path = tmp_path / name
    path.write_bytes(b"".join(seconds_after("2015-02-09T10:00:00", i) for i in range(3)))
    with kovelo.open(path) as rec:
        assert rec.sessions()["samples"].tolist() == [3]
        rec.export_csv(1, tmp_path / (name + ".csv"))
    assert (tmp_path / (name + ".csv")).exists()
    with pytest.raises(ValueError) as raised:
        rec.samples(1)
    assert str(raised.value) == f"the recording {path} is closed"
    with pytest.raises(kovelo.RecordingError) as raised:
        kovelo.open(tmp_path / "missing" / name)
    assert str(raised.value) == f"Error opening {tmp_path / 'missing' / name}"


def test_the_package_describes_itself(rec):
    assert kovelo.__version__.count(".") == 3
    assert repr(rec).endswith(f": {LAST} sessions>")
    assert kovelo.open.__doc__ and kovelo.Recording.samples.__doc__


def test_the_readme_example_runs(demo, tmp_path, monkeypatch):
    readme = open(os.path.join(os.path.dirname(__file__), "..", "..", "README.md")).read()
    example = readme.split("## Python", 1)[1].split("```python\n", 1)[1].split("```", 1)[0]
    assert len(example.splitlines()) <= 10
    (tmp_path / "demo.kvd").write_bytes(demo.read_bytes())
    monkeypatch.chdir(tmp_path)
    exec(compile(example, "README.md", "exec"), {})
    assert (tmp_path / "session18.csv").exists()
