#include "cli/PlotDrawing.h"

#include "charts/ChartImage.h"
#include "cli/Command.h"
#include "cli/SessionArguments.h"

#include <QGuiApplication>

#include <charconv>

namespace {

constexpr int DefaultWidth = 1200;
constexpr int DefaultHeight = 800;
constexpr int SmallestSide = 300;
constexpr int LargestSide = 10000;

// One side of a --size value; false unless it is a whole number in the allowed range.
bool ParseSide(std::string_view text, int& side)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    return error == std::errc() && end == text.data() + text.size() && side >= SmallestSide && side <= LargestSide;
}

// The size --size gives, or the default; false with the problem when it is malformed.
bool TakeSize(const std::string& value, QSize& size, std::string& problem)
{
    if (value.empty()) {
        size = QSize(DefaultWidth, DefaultHeight);
        return true;
    }
    const std::size_t x = value.find('x');
    int width = 0;
    int height = 0;
    if (x == std::string::npos || !ParseSide(std::string_view(value).substr(0, x), width)
        || !ParseSide(std::string_view(value).substr(x + 1), height)) {
        problem = "--size takes WIDTHxHEIGHT, each from " + std::to_string(SmallestSide) + " to "
            + std::to_string(LargestSide) + ", not " + value;
        return false;
    }
    size = QSize(width, height);
    return true;
}

// Qt's own notes about its surroundings are no concern of the user; its errors are.
void ReportQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        ReportWarning(message.toStdString());
}

// Draws the chart as a session window shows it, on an offscreen surface.
QImage RenderSessionChart(const std::vector<SamplePtr>& samples, QSize size)
{
    qInstallMessageHandler(ReportQtMessage);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kovelo-cli";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    const ChartData data = BuildChartData(samples.begin(), samples.end());
    return RenderChart(data, {WholeRange(data.first, data.last), std::nullopt}, size);
}

} // namespace

int DrawPlot(const SessionArguments& arguments, CliOutput&)
{
    QSize size;
    std::string problem;
    if (!TakeSize(arguments.size, size, problem))
        return ReportFailure(problem);
    std::vector<SamplePtr> samples;
    if (!ReadSessionOfArguments(arguments, samples))
        return ExitStatus::Failure;
    const WriteOutcome outcome = WriteChartPng(arguments.output, RenderSessionChart(samples, size));
    if (outcome != WriteOutcome::Written)
        return ReportFailure(OutcomeMessage(outcome, arguments.output));
    return ExitStatus::Success;
}
