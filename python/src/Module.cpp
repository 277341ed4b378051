// kovelo._core: the recording core for Python. The pure-Python layer (kovelo/__init__.py)
// turns its columns into DataFrames.

#include "Columns.h"
#include "PyRecording.h"
#include "StatisticsRows.h"

#include "analysis/AnalysisText.h"
#include "cli/CliOutput.h"
#include "cli/Command.h"
#include "cli/RecordingPaths.h"
#include "cli/StatisticsTable.h"
#include "cli/TableWriter.h"
#include "files/FileWriter.h"
#include "files/WriteOutcome.h"

#include <pybind11/stl.h>

#include <memory>

namespace py = pybind11;

namespace {

// A message of the program as Python text: file names keep their bytes (surrogate escapes).
py::str MessageText(const std::string& message)
{
    // Decodes with the filesystem encoding and surrogate escapes. On failure it returns null with
    // a Python error set, which error_already_set carries on. reinterpret_steal takes ownership of
    // the new reference.
    PyObject* text = PyUnicode_DecodeFSDefaultAndSize(message.data(), static_cast<Py_ssize_t>(message.size()));
    if (!text)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

py::list MessageTexts(const std::vector<std::string>& messages)
{
    py::list texts;
    for (const std::string& message : messages)
        texts.append(MessageText(message));
    return texts;
}

// The recordings that kovelo-cli's FILE arguments stand for, as it lists them: the paths
// (bytes), whether a folder was given, whether every folder could be read, and the messages
// kovelo-cli writes to standard error about them.
py::tuple ListedRecordings(const std::vector<std::string>& arguments)
{
    // Each argument is checked for embedded null bytes while the interpreter is still held, so a
    // ValueError comes before any work starts. The results are discarded.
    for (const std::string& argument : arguments)
        PathArgument(argument);
    RecordingPaths list;
    std::vector<std::string> messages;
    {
        // Listing runs without the interpreter. The captured messages are moved out before capture
        // is destroyed at the end of the block, and Python objects are made only after the
        // interpreter is held again.
        py::gil_scoped_release released;
        MessageCapture capture;
        list = ListRecordings(arguments);
        messages = std::move(capture.messages);
    }
    py::list paths;
    // Paths go out as bytes, so names that are not valid text keep their exact bytes.
    for (const std::string& path : list.paths)
        paths.append(py::bytes(path));
    return py::make_tuple(paths, list.folderGiven, list.complete, MessageTexts(messages));
}

// kovelo-cli's output gathered into text.
CliOutput OutputInto(std::string& text)
{
    // The lambda captures text by reference, so text must outlive the returned CliOutput.
    return CliOutput([&text](std::string_view part) {
        text += part;
        return true;
    });
}

// The header line of kovelo-cli stats --format csv over many recordings, led by File; empty for
// one recording, whose part holds its header.
py::bytes StatisticsCsvHeader(bool many)
{
    std::string text;
    // Only the many-recordings case writes a header, through BeginMany and then Flush into text.
    // One recording gives empty bytes.
    if (many) {
        CliOutput out = OutputInto(text);
        TableWriter(out, TableFormat::Csv).BeginMany(StatisticsTableColumns);
        out.Flush();
    }
    return py::bytes(text);
}

// A file written through the program's own writer (a temporary file renamed into place when
// complete, "-" standard output), for kovelo.fleet's CSV.
class PyFileWriter
{
public:
    // The path is checked for null bytes before the writer is built. A failed Open becomes a
    // RecordingFailure with the open-failed message.
    explicit PyFileWriter(const std::string& path) : m_path(PathArgument(path)), m_writer(path)
    {
        if (!m_writer.Open())
            throw RecordingFailure(OutcomeMessage(WriteOutcome::OpenFailed, m_path));
    }

    void Write(const py::bytes& bytes)
    {
        // The view is taken while the interpreter is held. The bytes argument stays referenced for
        // the whole call, so the view stays valid after the release.
        const std::string_view view = bytes;
        py::gil_scoped_release released;
        if (!m_writer.Write(view))
            throw RecordingFailure(OutcomeMessage(WriteOutcome::WriteFailed, m_path));
    }

    void Commit()
    {
        py::gil_scoped_release released;
        if (!m_writer.Commit())
            throw RecordingFailure(OutcomeMessage(WriteOutcome::WriteFailed, m_path));
    }

private:
    std::string m_path;
    FileWriter m_writer;
};

} // namespace

PYBIND11_MODULE(_core, m)
{
    m.attr("__version__") = KOVELO_VERSION;
    m.doc() = "The Kovelo recording core: recordings, sessions, samples, statistics and events as numpy columns.";

    // Static, so the exception object outlives module initialisation and the captureless
    // translator can still reach it.
    static py::exception<RecordingFailure> recordingError(m, "RecordingError");
    recordingError.doc() = "A recording that cannot be opened, read or written, with the program's own message.";
    // RecordingFailure becomes RecordingError and ClosedFailure becomes ValueError, both with the
    // message decoded as file names are. Any other exception leaves this translator and goes on to
    // pybind11's remaining translators.
    py::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const RecordingFailure& e) {
            py::object text = MessageText(e.what());
            PyErr_SetObject(recordingError.ptr(), text.ptr());
        } catch (const ClosedFailure& e) {
            py::object text = MessageText(e.what());
            PyErr_SetObject(PyExc_ValueError, text.ptr());
        }
    });

    // Each mask's name and each cell's letter in index order. A mask or cell number in the event
    // columns indexes these tuples.
    py::list maskNames;
    for (int mask = 0; mask < MaskKindCount; ++mask)
        maskNames.append(MaskName(static_cast<MaskKind>(mask)));
    m.attr("MASK_NAMES") = py::tuple(maskNames);
    py::list cellLetters;
    for (int cell = 0; cell < AnalysisCellCount; ++cell)
        cellLetters.append(std::string(1, CellLetter(cell)));
    m.attr("CELL_LETTERS") = py::tuple(cellLetters);

    py::class_<PyRecording>(m, "Recording")
        .def(py::init<const std::string&>(), py::arg("path"))
        .def_property_readonly("path", [](const PyRecording& r) { return py::bytes(r.Path()); })
        .def_property_readonly("warning", [](const PyRecording& r) -> py::object {
            // No warning reads as None rather than an empty string.
            if (r.Warning().empty())
                return py::none();
            return MessageText(r.Warning());
        })
        .def_property_readonly("closed", &PyRecording::Closed)
        .def("session_count", &PyRecording::SessionCount)
        .def("sessions", &PyRecording::Sessions)
        .def(
            "samples",
            [](PyRecording& r, const py::int_& number, bool filter, const py::object& start, const py::object& end) {
                // start and end are converted on every call, so bad types, unparsable text and a
                // start after the end raise before any reading.
                return r.Samples(number, filter, SampleRangeArguments(start, end));
            },
            py::arg("number"), py::arg("filter") = false, py::arg("start") = py::none(), py::arg("end") = py::none())
        .def("stats_of_every_session", &PyRecording::StatsOfEverySession)
        .def(
            "stats_of_session",
            [](PyRecording& r, const py::int_& number, const py::object& start, const py::object& end) {
                return r.StatsOfSession(number, SampleRangeArguments(start, end));
            },
            py::arg("number"), py::arg("start") = py::none(), py::arg("end") = py::none())
        .def(
            "events",
            [](PyRecording& r, const py::int_& number, const py::object& start, const py::object& end) {
                return r.Events(number, SampleRangeArguments(start, end));
            },
            py::arg("number"), py::arg("start") = py::none(), py::arg("end") = py::none())
        .def(
            "export_csv",
            [](PyRecording& r, const py::int_& number, const std::string& path, bool filter, const py::object& start,
               const py::object& end) { r.ExportCsv(number, path, filter, SampleRangeArguments(start, end)); },
            py::arg("number"), py::arg("path"), py::arg("filter") = false, py::arg("start") = py::none(),
            py::arg("end") = py::none())
        .def(
            "extract",
            [](PyRecording& r, const py::int_& number, const std::string& path, const py::object& start,
               const py::object& end) { r.Extract(number, path, SampleRangeArguments(start, end)); },
            py::arg("number"), py::arg("path"), py::arg("start") = py::none(), py::arg("end") = py::none())
        .def("close", &PyRecording::Close);

    py::class_<PyFileWriter>(m, "FileWriter")
        .def(py::init<const std::string&>(), py::arg("path"))
        .def("write", &PyFileWriter::Write, py::arg("bytes"))
        .def("commit", &PyFileWriter::Commit);

    py::class_<StatisticsRows>(m, "StatisticsRows")
        .def(py::init([](const std::vector<std::string>& paths, bool many, std::size_t partsAhead) {
                 // Every path is checked for null bytes before StatisticsRows is built.
                 for (const std::string& path : paths)
                     PathArgument(path);
                 return std::make_unique<StatisticsRows>(paths, many, partsAhead);
             }),
             py::arg("paths"), py::arg("many"), py::arg("parts_ahead"))
        .def("next_part",
             [](StatisticsRows& rows) {
                 StatisticsRows::Part part;
                 {
                     // The next part is produced without the interpreter. Only the last part
                     // carries a second item, the tuple of messages and AllUsed(); every other
                     // part carries None.
                     py::gil_scoped_release released;
                     part = rows.NextPart();
                 }
                 py::object end = py::none();
                 if (part.last)
                     end = py::make_tuple(MessageTexts(rows.Messages()), rows.AllUsed());
                 return py::make_tuple(py::bytes(part.text), end);
             })
        .def("stop", &StatisticsRows::Stop);

    // Module-level functions: listing recordings and the CSV header of the statistics over many
    // recordings.
    m.def("list_recordings", &ListedRecordings, py::arg("arguments"));
    m.def("stats_csv_header", &StatisticsCsvHeader, py::arg("many"));
}
