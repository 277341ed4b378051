"""Kovelo recordings (.kvd) for Python: the same data as the Kovelo windows and kovelo-cli, as
numpy columns and pandas DataFrames, read by Kovelo's own C++ core.

    >>> import kovelo
    >>> rec = kovelo.open("demo.kvd")
    >>> rec.sessions()                   # number, start, end, samples, start_index, end_index
    >>> rec.samples(3)                   # every sample of session 3
    >>> rec.samples(3, filter=True)      # its summaries, one per run of unchanged cell masks
    >>> rec.stats()                      # the statistics of every session
    >>> rec.events(3)                    # the cell events of session 3

Sessions are numbered from 1, as kovelo-cli numbers them. Every table method takes
``as_numpy=True`` to give a dict of numpy arrays instead of a DataFrame (pandas is imported only
for DataFrames). Problems with a recording raise RecordingError with the program's own message.
"""

import datetime as _datetime
import operator as _operator
import os as _os
import sys as _sys
import warnings as _warnings

import numpy as _np

from . import _core
from ._core import RecordingError

__all__ = ["open", "Recording", "RecordingError", "RecordingWarning"]
__version__ = _core.__version__


class RecordingWarning(UserWarning):
    """A recording that opens with a remark, such as "Last session contains just one sample"."""


def open(path):
    """Opens the recording at path (str, bytes or os.PathLike) and cuts it into sessions.

    Raises RecordingError ("Error opening PATH", "File size is not a multiple of sample size",
    "Error reading PATH", ...) when it cannot be used; warns RecordingWarning when its last
    session, of one sample, is left out.
    """
    return Recording(path, _stacklevel=3)


class Recording:
    """A recording opened and cut into sessions. It keeps the file open until close() (or the
    end of a with block); each method reads what it answers from the file."""

    def __init__(self, path, *, _stacklevel=2):
        self._path = path
        self._core = _core.Recording(_os.fsencode(path))
        if self._core.warning:
            _warnings.warn(self._core.warning, RecordingWarning, stacklevel=_stacklevel)

    @property
    def path(self):
        """The path the recording was opened with."""
        return self._path

    @property
    def closed(self):
        return self._core.closed

    def close(self):
        """Closes the file; sessions() still answers, the other methods raise ValueError."""
        self._core.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __len__(self):
        """The number of sessions."""
        return self._core.session_count()

    def __repr__(self):
        count = len(self)
        return f"<kovelo.Recording {_os.fspath(self._path)!r}: {count} session{'' if count == 1 else 's'}>"

    def sessions(self, as_numpy=False):
        """One row per session: number (from 1), start and end (datetime64[s], NaT where a time
        does not decode), samples, start_index and end_index (record numbers from 0)."""
        return _table(self._core.sessions(), as_numpy)

    def samples(self, n, filter=False, start=None, end=None, as_numpy=False):
        """The samples of session n, one row each: time (datetime64[s]), flag_i, flag_b, oc and
        odc (the cell mask words, uint32: bit i is cell A+i), temperature (degrees C), stack,
        charge_rate, count (the samples a row stands for) and index (the record number from 0;
        a summary's first).

        filter: one summary per run of samples with unchanged cell masks, as the windows' Filter.
        start, end: only the samples whose time lies from start to end, both included, as
        kovelo-cli --from and --to; text ("2015-Feb-09 20:49:25", "2015-02-09T20:49:25"),
        datetime, numpy.datetime64 or pandas.Timestamp; either may be left out.
        """
        columns = self._core.samples(
            _number(n), bool(filter), _range_time(start, at_end=False), _range_time(end, at_end=True)
        )
        return _table(columns, as_numpy)

    def stats(self, n=None, start=None, end=None, as_numpy=False):
        """The statistics of every session (n None), or of session n or its range, one row each,
        as kovelo-cli stats gives them: number, start, end, samples, duration_s,
        temperature_/stack_/charge_rate_ min, mean and max, charging_s, discharging_s, idle_s,
        flag_i_samples, flag_b_samples, oc_events, oc_on_s, odc_events, odc_on_s, gap_s,
        undated_samples, then each cell's events and seconds: oc_A_events, oc_A_on_s, ...
        odc_T_on_s.

        A step from one sample to the next counts for the durations and the cells' seconds when
        it lasts 0 to 5 seconds; a longer one (only the one after a session's first sample can
        be) is a gap in the recording and counts only for gap_s. A sample whose time does not
        read is left out of every figure but samples, as if it were not there, and counted in
        undated_samples. Each mean lies between its min and max."""
        if n is None:
            if start is not None or end is not None:
                raise ValueError("start and end need a session number")
            columns = self._core.stats_of_every_session()
        else:
            columns = self._core.stats_of_session(
                _number(n), _range_time(start, at_end=False), _range_time(end, at_end=True)
            )
        return _table(columns, as_numpy)

    def events(self, n, start=None, end=None, as_numpy=False):
        """The cell events of session n (or of its range), in the order they are set: mask ("OC",
        "ODC"), cell ("A" to "T"), set and set_index, clear and clear_index (NaT and <NA> while
        still set at the end; -1 with as_numpy), duration_s, and open (still set)."""
        columns = self._core.events(_number(n), _range_time(start, at_end=False), _range_time(end, at_end=True))
        columns["mask"] = _np.asarray(_core.MASK_NAMES)[columns["mask"]]
        columns["cell"] = _np.asarray(_core.CELL_LETTERS)[columns["cell"]]
        if as_numpy:
            return columns
        pandas = _pandas()
        clear_index = columns["clear_index"]
        columns["clear_index"] = pandas.arrays.IntegerArray(clear_index, clear_index < 0)
        return _table(columns, False)

    def export_csv(self, n, path, filter=False, start=None, end=None):
        """Writes session n (its summaries with filter, its range with start and end) as CSV,
        byte for byte what kovelo-cli export and the windows' Export write; "-" is standard
        output. Raises RecordingError ("Error opening PATH", "Error writing PATH") when the
        file cannot be written; an earlier file stays as it was."""
        self._flush_if_standard_output(path)
        self._core.export_csv(
            _number(n), _os.fsencode(path), bool(filter), _range_time(start, at_end=False), _range_time(end, at_end=True)
        )

    def extract(self, n, path, start=None, end=None):
        """Writes the records of session n (or of its range), byte for byte, to the new
        recording at path, as kovelo-cli extract does."""
        self._flush_if_standard_output(path)
        self._core.extract(_number(n), _os.fsencode(path), _range_time(start, at_end=False), _range_time(end, at_end=True))

    @staticmethod
    def _flush_if_standard_output(path):
        if _os.fsencode(path) == b"-":
            _sys.stdout.flush()


def _pandas():
    import pandas

    return pandas


def _table(columns, as_numpy):
    if as_numpy:
        return columns
    pandas = _pandas()
    if int(pandas.__version__.split(".")[0]) < 2:
        # pandas 1 holds times only in nanoseconds, and its own checked conversion takes longer
        # than reading the samples: a recording's times (years 2000 to 2063) fit, as numpy converts them.
        for name, column in columns.items():
            if column.dtype.kind == "M":
                columns[name] = column.astype("datetime64[ns]")
    return pandas.DataFrame(columns, copy=False)


def _number(n):
    if isinstance(n, bool):
        raise TypeError("a session number is an integer")
    return _operator.index(n)


_EPOCH = _datetime.datetime(1970, 1, 1)
_SUBSECOND_UNITS = {"ms": 10**3, "us": 10**6, "ns": 10**9, "ps": 10**12, "fs": 10**15, "as": 10**18}


def _whole_seconds(count, per_second, at_end):
    # A range keeps whole seconds: its start rounds up, its end down.
    return count // per_second if at_end else -(-count // per_second)


def _range_time(value, at_end):
    """None, the text as it is (read by the core as kovelo-cli reads --from and --to), or whole
    seconds since 1970-01-01 00:00:00 of a datetime, numpy.datetime64 or pandas.Timestamp."""
    if value is None or isinstance(value, str):
        return value
    if type(value).__name__ == "NaTType":
        return None
    if hasattr(value, "to_datetime64"):   # pandas.Timestamp, with its nanoseconds
        if value.tzinfo is not None:
            raise ValueError("a recording's times have no time zone: give a naive time")
        value = value.to_datetime64()
    if isinstance(value, _np.datetime64):
        if _np.isnat(value):
            return None
        unit, _ = _np.datetime_data(value.dtype)
        per_second = _SUBSECOND_UNITS.get(unit)
        if per_second is None:
            return int(value.astype("datetime64[s]").astype(_np.int64))
        count = int(value.astype(f"datetime64[{unit}]").astype(_np.int64))
        return _whole_seconds(count, per_second, at_end)
    if isinstance(value, _datetime.datetime):
        if value.tzinfo is not None:
            raise ValueError("a recording's times have no time zone: give a naive time")
        return _whole_seconds((value - _EPOCH) // _datetime.timedelta(microseconds=1), 10**6, at_end)
    if isinstance(value, _datetime.date):
        return (value - _EPOCH.date()).days * 86400
    raise TypeError(f"not a time: {value!r} (give text, a datetime, a numpy.datetime64 or a pandas.Timestamp)")
