/*
 * Tests the statistics pane of the main window and the events pane of a session window against
 * figures counted by hand. They are also checked against AnalyzeSamples run on the samples a
 * session window holds, and against the tables kovelo-cli writes. Each test writes a recording of
 * built records through StartWith, which must come before any use of the list or the panes. Tests
 * select rows of the main list, or expand a row into a session window and issue its commands.
 * EventsPaneTest opens the first session's events pane and reads its rows through the filter
 * model, as cell texts joined with '|'.
 */
#include "tests/support/AppFixture.h"

#include "analysis/AnalysisText.h"
#include "analysis/SessionAnalysis.h"
#include "app/Resource.h"
#include "recording/CountText.h"
#include "settings/ParameterStore.h"
#include "tests/test_recordings.h"
#include "tools/Simulator.h"
#include "windows/EventsPane.h"
#include "windows/KoveloView.h"
#include "windows/MainFrame.h"
#include "windows/SessionChartPane.h"
#include "windows/SessionDoc.h"
#include "windows/SessionFrame.h"
#include "windows/SessionView.h"
#include "windows/StatisticsPane.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include <boost/date_time/posix_time/posix_time.hpp>

// Readable QString values in failure messages.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Fields of one sample at 10:00:<second>. The charge rate's sign decides the expected state. In
// Recording the rates 5, 5, -3, -3, 0, 0, 0 give the expected 2 s each of charging, discharging
// and idle when each one-second step counts by the rate of the sample that starts it.
RecordFields Sample(int second, std::uint32_t oc, std::uint32_t odc, int chargeRate, int temp = 512, int stack = 0)
{
    // The date these fields carry is the 2016-Mar-07 that the expected event texts show.
    RecordFields f = At(10, 0, second);
    f.ocMask = oc;
    f.odcMask = odc;
    f.chargeRate = chargeRate;
    f.tempValue = temp;
    f.stackRaw = stack;
    return f;
}

// Single bits for cells A, B and C, the letters the events pane shows for bits 0, 1 and 2.
constexpr std::uint32_t A = 1, B = 2, C = 4;

// A session from 10:00:00 of seven samples, 1 s apart, whose events are
//   OC A  set at record 0, cleared at 3;   ODC B set at 2, cleared at 5;
//   ODC C set at 4, cleared at 5;          OC C  set at 5, still set at the end;
// Filter makes summaries of records 0-1, 2, 3, 4 and 5-6. A second session of three quiet
// samples follows at 11:00:00.
std::vector<SampleRecord> Recording()
{
    // Records 7 to 9 come an hour after record 6, and the tests expect them as the list's second
    // session.
    const std::vector<RecordFields> fields = {
        Sample(0, A, 0, 5, 500, 300), Sample(1, A, 0, 5, 510, 310), Sample(2, A, B, -3, 520, 320),
        Sample(3, 0, B, -3, 530, 330), Sample(4, 0, B | C, 0, 540, 340), Sample(5, C, 0, 0, 550, 350),
        Sample(6, C, 0, 0, 560, 360), At(11, 0, 0), At(11, 0, 1), At(11, 0, 2),
    };
    std::vector<SampleRecord> records;
    // The order of the fields is kept, so the record index equals the position in this list.
    for (const RecordFields& f : fields)
        records.push_back(BuildRecord(f));
    return records;
}

// The expected texts go through the same text functions as numbers, so one comparison checks both
// value and format: Duration(6) must read "0:00:06".
QString Count(std::int64_t count)
{
    return QString::fromStdString(UserCountText(count));
}

QString Duration(std::int64_t seconds)
{
    return QString::fromStdString(DurationText(seconds));
}

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Must be started through StartWith before List, Pane or Expand are used; the recording path stays
// set for restarts and for cutting the file short.
class AnalysisWindow : public AppFixture
{
protected:
    void StartWith(const std::vector<SampleRecord>& records)
    {
        // The file is written into the fixture's directory, and its path is kept for the later
        // checks.
        recording = WriteRecording(QStringLiteral("events.kvd"), records);
        ASSERT_TRUE(Start({recording}));
    }

    CSessionListCtrl& List() const { return MainView()->m_sessionList; }
    CStatisticsPane& Pane() const { return *MainView()->m_statisticsPane; }
    // Assumes the frame's active view is a CSessionView.
    static CSessionView& ViewOf(CSessionFrame* frame) { return *dynamic_cast<CSessionView*>(frame->GetActiveView()); }

    // The pane's texts against the analysis of the samples a session window reads.
    void ExpectPaneShows(const SessionStatistics& s)
    {
        using P = CStatisticsPane;
        // Decimals per field: temperature 2, stack 1, charge rate min and max 0 and its mean 1.
        const std::pair<P::Field, QString> fields[] = {
            {P::Duration, Duration(s.durationSeconds)},
            {P::Samples, Count(s.samples)},
            {P::TemperatureMin, Fixed(s.temperature.min, 2)},
            {P::TemperatureMean, Fixed(s.temperature.mean, 2)},
            {P::TemperatureMax, Fixed(s.temperature.max, 2)},
            {P::StackMin, Fixed(s.stack.min, 1)},
            {P::StackMean, Fixed(s.stack.mean, 1)},
            {P::StackMax, Fixed(s.stack.max, 1)},
            {P::ChargeRateMin, Fixed(s.chargeRate.min, 0)},
            {P::ChargeRateMean, Fixed(s.chargeRate.mean, 1)},
            {P::ChargeRateMax, Fixed(s.chargeRate.max, 0)},
            {P::Charging, Duration(s.chargingSeconds)},
            {P::Discharging, Duration(s.dischargingSeconds)},
            {P::Idle, Duration(s.idleSeconds)},
            {P::FlagI, Count(s.flagISamples)},
            {P::FlagB, Count(s.flagBSamples)},
        };
        // The message names the field, because the loop would otherwise not tell which one failed.
        for (const auto& [field, text] : fields)
            EXPECT_EQ(Pane().FieldText(field), text) << "field " << field;
        // Lines shown only when not 0.
        EXPECT_EQ(Pane().FieldShown(P::Gap), s.gapSeconds != 0);
        // A hidden line must also have empty text, not the text of an earlier selection.
        EXPECT_EQ(Pane().FieldText(P::Gap), s.gapSeconds != 0 ? Duration(s.gapSeconds) : QString());
        EXPECT_EQ(Pane().FieldShown(P::Undated), s.undatedSamples != 0);
        EXPECT_EQ(Pane().FieldText(P::Undated), s.undatedSamples != 0 ? Count(s.undatedSamples) : QString());
        // Cell columns come in pairs per mask: events at 2 * mask and on-time at 2 * mask + 1.
        for (int cell = 0; cell < AnalysisCellCount; ++cell)
            for (int mask = 0; mask < MaskKindCount; ++mask) {
                const CellActivity& activity = s.Cell(static_cast<MaskKind>(mask), cell);
                const auto events = static_cast<P::CellColumn>(2 * mask);
                const auto time = static_cast<P::CellColumn>(2 * mask + 1);
                // A cell with no events shows both columns empty, even if its on-time were not
                // zero.
                EXPECT_EQ(Pane().CellText(cell, events), activity.events ? Count(activity.events) : QString())
                    << CellLetter(cell) << mask;
                EXPECT_EQ(Pane().CellText(cell, time), activity.events ? Duration(activity.onSeconds) : QString())
                    << CellLetter(cell) << mask;
            }
    }

    // The statistics of the session at the list's row, from the samples a session window holds.
    SessionStatistics SamplesStatistics(int row)
    {
        // Opening a session window reads the session's samples, which the expected analysis is
        // computed from.
        CSessionFrame* frame = Expand(row);
        EXPECT_NE(frame, nullptr);
        const CSessionDoc& document = *ViewOf(frame).GetDocument();
        // Only the statistics part of the analysis is kept.
        const SessionStatistics statistics = AnalyzeSamples(document.m_samples.begin(), document.m_samples.end()).statistics;
        // The window is closed before returning, so the caller goes on with the main window alone.
        frame->close();
        Flush();
        return statistics;
    }

    // Path of the recording file written by StartWith.
    QString recording;
};

// Statistics pane.

TEST_F(AnalysisWindow, StatisticsPaneShowsTheSelectedSessionsNumbers)
{
    StartWith(Recording());
    ASSERT_NE(MainView()->m_statisticsPane, nullptr);
    // The pane is shown from the first start without any setting.
    EXPECT_TRUE(Pane().isVisibleTo(MainFrame()));
    // Before any selection, the fields are empty and the note says so.
    EXPECT_TRUE(Pane().FieldText(CStatisticsPane::Duration).isEmpty());
    EXPECT_EQ(Pane().Note(), QStringLiteral("No session selected"));

    // Row 0 is the first session, records 0 to 6.
    List().SelectItem(0);
    // The hand-counted figures of the first session.
    EXPECT_EQ(Pane().FieldText(CStatisticsPane::Duration), QStringLiteral("0:00:06"));
    EXPECT_EQ(Pane().FieldText(CStatisticsPane::Samples), QStringLiteral("7"));
    EXPECT_EQ(Pane().FieldText(CStatisticsPane::Charging), QStringLiteral("0:00:02"));
    EXPECT_EQ(Pane().FieldText(CStatisticsPane::Discharging), QStringLiteral("0:00:02"));
    EXPECT_EQ(Pane().FieldText(CStatisticsPane::Idle), QStringLiteral("0:00:02"));
    // Cell A had one OC event from record 0 to record 3, which is 3 s.
    EXPECT_EQ(Pane().CellText(0, CStatisticsPane::OCEvents), QStringLiteral("1"));
    EXPECT_EQ(Pane().CellText(0, CStatisticsPane::OCTime), QStringLiteral("0:00:03"));
    // Cell A had no ODC event, so the column stays empty.
    EXPECT_EQ(Pane().CellText(0, CStatisticsPane::ODCEvents), QString());
    // Cell C's ODC bit was set at 10:00:04 and cleared at 10:00:05.
    EXPECT_EQ(Pane().CellText(2, CStatisticsPane::ODCTime), QStringLiteral("0:00:01"));
    // Cell 19 is the last cell, and no bit of it is set in this recording.
    EXPECT_EQ(Pane().CellText(19, CStatisticsPane::OCEvents), QString());
    // The row is selected again after the session window has closed, and the pane is then compared
    // field by field with the analysis.
    const SessionStatistics first = SamplesStatistics(0);
    List().SelectItem(0);
    ExpectPaneShows(first);

    const SessionStatistics second = SamplesStatistics(1);
    List().SelectItem(1);
    ExpectPaneShows(second);
    // The second session's three samples at 11:00:00 to 11:00:02.
    EXPECT_EQ(Pane().FieldText(CStatisticsPane::Samples), QStringLiteral("3"));

    // -1 clears the selection, and the pane must empty again.
    List().SelectItem(-1);
    EXPECT_TRUE(Pane().FieldText(CStatisticsPane::Samples).isEmpty());
    EXPECT_TRUE(Pane().CellText(0, CStatisticsPane::OCEvents).isEmpty());
}

// A session whose second sample comes an hour after its first, and one that starts with a
// record whose time does not read: the pane tells the gap and the undated sample.
TEST_F(AnalysisWindow, StatisticsPaneTellsGapsAndUndatedSamples)
{
    // A record whose day is 0 is the one whose time does not read.
    RecordFields undated = At(12, 0, 0);
    undated.day = 0;
    std::vector<SampleRecord> records;
    // Session one is 9:00:00, 10:00:00 and 10:00:01. Session two starts with the undated record
    // and then has 12:00:01 and 12:00:02.
    for (const RecordFields& f : {At(9, 0, 0), At(10, 0, 0), At(10, 0, 1), undated, At(12, 0, 1), At(12, 0, 2)})
        records.push_back(BuildRecord(f));
    StartWith(records);
    ASSERT_EQ(List().GetItemCount(), 2);
    List().SelectItem(0);
    // The session spans 3601 s: the pane shows 1 s of duration and 1:00:00 of gap, so the gap is
    // not counted in the duration.
    EXPECT_EQ(Pane().FieldText(CStatisticsPane::Duration), QStringLiteral("0:00:01"));
    EXPECT_TRUE(Pane().FieldShown(CStatisticsPane::Gap));
    EXPECT_EQ(Pane().FieldText(CStatisticsPane::Gap), QStringLiteral("1:00:00"));
    EXPECT_FALSE(Pane().FieldShown(CStatisticsPane::Undated));
    ExpectPaneShows(SamplesStatistics(0));
    List().SelectItem(1);
    EXPECT_FALSE(Pane().FieldShown(CStatisticsPane::Gap));
    EXPECT_TRUE(Pane().FieldShown(CStatisticsPane::Undated));
    EXPECT_EQ(Pane().FieldText(CStatisticsPane::Undated), QStringLiteral("1"));
    // The undated sample counts among the samples.
    EXPECT_EQ(Pane().FieldText(CStatisticsPane::Samples), QStringLiteral("3"));
    ExpectPaneShows(SamplesStatistics(1));
    List().SelectItem(-1);
    EXPECT_FALSE(Pane().FieldShown(CStatisticsPane::Gap));
    EXPECT_FALSE(Pane().FieldShown(CStatisticsPane::Undated));
}

TEST_F(AnalysisWindow, StatisticsPaneAgreesWithTheSamplesOfSimulatedSessions)
{
    // A larger generated recording checks the pane beyond the hand-built cases.
    StartWith(SimulateRecording(11, 4000));
    ASSERT_GE(List().GetItemCount(), 3);
    // The first, middle and last rows cover the ends of the list as well as one inside.
    for (int row : {0, List().GetItemCount() / 2, List().GetItemCount() - 1}) {
        SCOPED_TRACE(row);
        const SessionStatistics expected = SamplesStatistics(row);
        List().SelectItem(row);
        ExpectPaneShows(expected);
    }
}

TEST_F(AnalysisWindow, StatisticsPaneTellsWhenTheSessionCannotBeRead)
{
    StartWith(Recording());
    // The file is cut short after the app has listed its sessions, so reading the first session's
    // samples on selection fails.
    ASSERT_TRUE(QFile::resize(recording, 3 * 20 + 7));
    List().SelectItem(0);
    EXPECT_TRUE(Pane().FieldText(CStatisticsPane::Samples).isEmpty());
    // The failure shows as the pane's note, with the file path.
    EXPECT_EQ(Pane().Note(), QStringLiteral("Error reading ") + recording);
    // No message box comes up for it.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AnalysisWindow, ViewMenuTogglesTheStatisticsPaneAndARestartRemembersIt)
{
    StartWith(Recording());
    CMainFrame* frame = MainFrame();
    // The command's action carries both the menu text state and the status prompt.
    QAction* item = frame->CommandAction(ID_VIEW_STATISTICS);
    EXPECT_EQ(item->statusTip(), QStringLiteral("Show or hide the statistics of the selected session"));
    // The check state is only refreshed through UpdateCommandUI.
    frame->UpdateCommandUI();
    EXPECT_TRUE(item->isChecked());

    EXPECT_TRUE(frame->ExecuteCommand(ID_VIEW_STATISTICS));
    EXPECT_FALSE(Pane().isVisibleTo(frame));
    EXPECT_FALSE(item->isChecked());
    // The toggle stores 0 at once; -1 would mean that nothing was stored.
    EXPECT_EQ(ParameterStore::GetInt("StatisticsPane", -1), 0);
    // Hidden, it reads nothing: a selection leaves it as it was.
    List().SelectItem(0);
    // Hidden, the pane still shows the empty fields from before the selection.
    EXPECT_TRUE(Pane().FieldText(CStatisticsPane::Samples).isEmpty());
    // Shown again, it catches up with the selection.
    EXPECT_TRUE(frame->ExecuteCommand(ID_VIEW_STATISTICS));
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(Pane().FieldText(CStatisticsPane::Samples), QStringLiteral("7"));
    // Hidden again before stopping, so the restart must come up with the pane hidden.
    EXPECT_TRUE(frame->ExecuteCommand(ID_VIEW_STATISTICS));

    EXPECT_EQ(Stop(), 0);
    ParameterStore::Reset();
    ASSERT_TRUE(Start({recording}));
    // The stored 0 wins over the default of being shown.
    EXPECT_FALSE(Pane().isVisibleTo(MainFrame()));
    MainFrame()->UpdateCommandUI();
    EXPECT_FALSE(MainFrame()->CommandAction(ID_VIEW_STATISTICS)->isChecked());
    // Shown again, and stored, so the next start must show the pane.
    EXPECT_TRUE(MainFrame()->ExecuteCommand(ID_VIEW_STATISTICS));
    EXPECT_EQ(Stop(), 0);
    ParameterStore::Reset();
    ASSERT_TRUE(Start({recording}));
    EXPECT_TRUE(Pane().isVisibleTo(MainFrame()));
}

TEST_F(AnalysisWindow, StatisticsPaneLeavesTheListItsThreeColumns)
{
    StartWith(Recording());
    // Geometry is only final once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainFrame()));
    const QRect list = List().geometry();
    EXPECT_EQ(list, MainView()->rect());
    EXPECT_LE(MainView()->geometry().right(), Pane().geometry().left());
    // Columns 1 and 2 each take four tenths of the viewport width less column 4, rounded down. For
    // example, a 500 px viewport with a 100 px column 4 gives 160 px each.
    const int w = (4 * (List().viewport()->width() - List().GetColumnWidth(4))) / 10;
    EXPECT_EQ(List().GetColumnWidth(1), w);
    EXPECT_EQ(List().GetColumnWidth(2), w);
}

// Events pane.

class EventsPaneTest : public AnalysisWindow
{
protected:
    // Opens the first session's window with its events pane shown; every EventsPaneTest except the
    // toggle test starts here.
    void Open()
    {
        StartWith(Recording());
        frame = Expand(0);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_EVENTS));
        pane = ViewOf(frame).m_eventsPane;
        ASSERT_NE(pane, nullptr);
    }

    // Reads through the filter model, so the result shows the table's sorting and the mask and
    // cell choices.
    QStringList Rows() const
    {
        QStringList rows;
        const QAbstractItemModel& model = pane->m_filter;
        for (int row = 0; row < model.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model.columnCount(); ++column)
                cells << model.index(row, column).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // The first selected row of the session's sample list, or -1 when none is selected.
    int SelectedSampleRow() const { return ViewOf(frame).m_sampleList.GetNextItem(-1, LVNI_SELECTED); }

    // Set by Open or by a test itself, and reused across rows in the kovelo-cli test.
    CSessionFrame* frame = nullptr;
    CEventsPane* pane = nullptr;
};

// Expected rows read mask|cell|set|clear|duration.
const QString OCA = QStringLiteral("OC|A|2016-Mar-07 10:00:00|2016-Mar-07 10:00:03|0:00:03");
const QString ODCB = QStringLiteral("ODC|B|2016-Mar-07 10:00:02|2016-Mar-07 10:00:05|0:00:03");
const QString ODCC = QStringLiteral("ODC|C|2016-Mar-07 10:00:04|2016-Mar-07 10:00:05|0:00:01");
// The bit is still set at the session's end, so the clear column is empty and the duration runs to
// the last sample at 10:00:06.
const QString OCC = QStringLiteral("OC|C|2016-Mar-07 10:00:05||0:00:01");

TEST_F(EventsPaneTest, MenuBarItemTogglesThePaneWithCheckMarkAndPrompt)
{
    StartWith(Recording());
    frame = Expand(0);
    ASSERT_NE(frame, nullptr);
    QAction* events = frame->CommandAction(ID_SESSION_EVENTS);
    EXPECT_EQ(events->statusTip(), QStringLiteral("List when each cell's OC and ODC bits were set and cleared"));
    frame->UpdateCommandUI();
    // The pane is not built until the command is first issued.
    EXPECT_FALSE(events->isChecked());
    EXPECT_EQ(ViewOf(frame).m_eventsPane, nullptr);

    // Narrow enough for the screen to have room for the pane.
    frame->resize(200, frame->height());
    Flush();
    const int listWidth = ViewOf(frame).width();
    EXPECT_TRUE(frame->ExecuteCommand(ID_SESSION_EVENTS));
    ASSERT_NE(ViewOf(frame).m_eventsPane, nullptr);
    EXPECT_TRUE(ViewOf(frame).m_eventsPane->isVisibleTo(frame));
    EXPECT_TRUE(events->isChecked());
    // The frame grew by the pane: the list kept its width.
    EXPECT_EQ(ViewOf(frame).width(), listWidth);

    EXPECT_TRUE(frame->ExecuteCommand(ID_SESSION_EVENTS));
    // Hiding keeps the pane object and only hides it.
    EXPECT_FALSE(ViewOf(frame).m_eventsPane->isVisibleTo(frame));
    EXPECT_FALSE(events->isChecked());
    EXPECT_EQ(ViewOf(frame).width(), listWidth);
}

TEST_F(EventsPaneTest, ListsEveryEventSortedByColumn)
{
    Open();
    // Both testers stop the test at the first break of the model rules, including during the sorts
    // below.
    QAbstractItemModelTester tester(&pane->m_model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester proxyTester(&pane->m_filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The default order is by set time: records 0, 2, 4 and 5.
    EXPECT_EQ(Rows(), (QStringList{OCA, ODCB, ODCC, OCC}));
    EXPECT_EQ(pane->m_count.text(), QStringLiteral("4 events"));

    struct Case
    {
        int column;
        Qt::SortOrder order;
        QStringList rows;
    };
    // The sorts are stable in both directions. Descending by cell puts C before B before A, and
    // within C, ODC (set at 4) comes before OC (set at 5). Equal durations of 1 s and 3 s stay in
    // set order both ways.
    const Case cases[] = {
        // Equal keys keep the set order.
        {CCellEventModel::MaskColumn, Qt::AscendingOrder, {OCA, OCC, ODCB, ODCC}},
        {CCellEventModel::MaskColumn, Qt::DescendingOrder, {ODCB, ODCC, OCA, OCC}},
        {CCellEventModel::CellColumn, Qt::DescendingOrder, {ODCC, OCC, ODCB, OCA}},
        // Still set sorts after every clear time.
        {CCellEventModel::ClearColumn, Qt::AscendingOrder, {OCA, ODCB, ODCC, OCC}},
        {CCellEventModel::ClearColumn, Qt::DescendingOrder, {OCC, ODCB, ODCC, OCA}},
        {CCellEventModel::DurationColumn, Qt::AscendingOrder, {ODCC, OCC, OCA, ODCB}},
        {CCellEventModel::DurationColumn, Qt::DescendingOrder, {OCA, ODCB, ODCC, OCC}},
        {CCellEventModel::SetColumn, Qt::DescendingOrder, {OCC, ODCC, ODCB, OCA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // The table's sort goes through the filter model, which Rows reads.
        pane->m_table.sortByColumn(c.column, c.order);
        EXPECT_EQ(Rows(), c.rows);
    }
}

TEST_F(EventsPaneTest, FiltersByMaskAndCell)
{
    Open();
    QAbstractItemModelTester tester(&pane->m_filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    struct Case
    {
        // Mask 1 is OC and mask 2 is ODC; cell 3 is C, because index 0 is All.
        int mask;   // choice index: All, OC, ODC
        int cell;   // choice index: All, A .. T
        QStringList rows;
        const char* count;
    };
    const Case cases[] = {
        {1, 0, {OCA, OCC}, "2 of 4 events"},
        {2, 0, {ODCB, ODCC}, "2 of 4 events"},
        {0, 3, {ODCC, OCC}, "2 of 4 events"},
        {2, 3, {ODCC}, "1 of 4 events"},
        {1, 2, {}, "0 of 4 events"},
        {0, 0, {OCA, ODCB, ODCC, OCC}, "4 events"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mask << "/" << c.cell);
        pane->m_maskChoice.setCurrentIndex(c.mask);
        pane->m_cellChoice.setCurrentIndex(c.cell);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(pane->m_count.text(), QString::fromLatin1(c.count));
    }
}

TEST_F(EventsPaneTest, SelectingAnEventSelectsItsSetSampleAndOutlinesItsRunOnTheChart)
{
    Open();
    // The chart must exist for its cursor and outline to be read.
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_CHART));
    const CSessionChart& chart = ViewOf(frame).m_chartPane->m_chart;
    // Chart seconds of 10:00:<second> on the recording's day.
    const auto seconds = [](int second) {
        return ChartSeconds(boost::posix_time::ptime(boost::gregorian::date(2016, 3, 7),
                                                     boost::posix_time::hours(10) + boost::posix_time::seconds(second)));
    };
    struct Case
    {
        int eventRow;
        int rawRow;
        int filteredRow;
        CellHighlight run;
    };
    // The filtered row is the index of the summary holding the set record. With summaries of
    // records 0-1, 2, 3, 4 and 5-6, record 2 is summary 1 and record 5 is summary 4.
    const Case cases[] = {
        {0, 0, 0, {OCMap, 0, seconds(0), seconds(3)}},
        {1, 2, 1, {ODCMap, 1, seconds(2), seconds(5)}},
        // Still set: to the session's end.
        {3, 5, 4, {OCMap, 2, seconds(5), seconds(6)}},
    };
    // The same events are selected first in the raw list and then with the filter on.
    for (bool filtered : {false, true}) {
        if (filtered) {
            ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_FILTER));
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "filtered " << filtered << " event " << c.eventRow);
            pane->SelectRow(c.eventRow);
            const int row = filtered ? c.filteredRow : c.rawRow;
            EXPECT_EQ(SelectedSampleRow(), row);
            EXPECT_EQ(chart.CursorRow(), row);
            EXPECT_EQ(chart.Highlight(), c.run);
        }
    }
    // Filter off again: the selected event's sample is selected in the raw list.
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_FILTER));
    // The last selected event was OC C, set at record 5.
    EXPECT_EQ(SelectedSampleRow(), 5);

    // Clearing the event selection removes the outline.
    pane->SelectRow(-1);
    EXPECT_EQ(chart.Highlight(), std::nullopt);
    pane->SelectRow(1);
    EXPECT_TRUE(chart.Highlight());
    // Hiding the events pane also removes the outline it made.
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_EVENTS));
    EXPECT_EQ(chart.Highlight(), std::nullopt);
}

TEST_F(EventsPaneTest, OutlineSelectedWithTheChartHiddenShowsWhenItIsShown)
{
    Open();
    // ODC B, set at record 2, is selected while no chart exists.
    pane->SelectRow(1);
    EXPECT_EQ(SelectedSampleRow(), 2);
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_CHART));
    const CSessionChart& chart = ViewOf(frame).m_chartPane->m_chart;
    // The chart opened afterwards takes up the outline and cursor that were selected before it
    // existed.
    ASSERT_TRUE(chart.Highlight());
    EXPECT_EQ(chart.Highlight()->map, ODCMap);
    EXPECT_EQ(chart.Highlight()->cell, 1);
    EXPECT_EQ(chart.CursorRow(), 2);
}

TEST_F(EventsPaneTest, ExportEventsWritesTheListedEventsThroughTheSaveDialog)
{
    Open();
    // Cell choice 3 is C, and sorting by set time descending puts OC C before ODC C; the export
    // keeps this shown order and filter.
    pane->m_cellChoice.setCurrentIndex(3);
    pane->m_table.sortByColumn(CCellEventModel::SetColumn, Qt::DescendingOrder);
    const QString target = Path(QStringLiteral("events.csv"));
    // The queued answer is what the save dialog returns to the app.
    ui.fileAnswers.push_back(target);

    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    const QPoint inside = pane->m_table.viewport()->rect().center();
    // The signal is emitted directly at the viewport's centre, inside the table.
    emit pane->m_table.customContextMenuRequested(inside);
    QMenu* menu = pane->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    ASSERT_EQ(texts, QStringList{QStringLiteral("Export Events...")});
    // The action is triggered before the menu is closed, and the event queue is then flushed so
    // the export finishes.
    menu->actions().front()->trigger();
    menu->close();
    Flush();

    ASSERT_EQ(ui.saveRequests.size(), 1u);
    // The default name comes from the session's start, 2016-03-07 10:00.
    EXPECT_EQ(ui.saveRequests.front().defaultName, QStringLiteral("Events 2016-0307-1000.csv"));
    EXPECT_EQ(ui.saveRequests.front().defaultExtension, QStringLiteral("csv"));
    // The CSV adds record indexes and gives durations in whole seconds; a still-set event has
    // empty clear fields.
    EXPECT_EQ(ReadFile(target), QByteArray("mask,cell,set,set_index,clear,clear_index,duration_s\n"
                                           "OC,C,2016-Mar-07 10:00:05,5,,,1\n"
                                           "ODC,C,2016-Mar-07 10:00:04,4,2016-Mar-07 10:00:05,5,1\n"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EventsPaneTest, ExportEventsThatCannotBeWrittenTellsTheUser)
{
    Open();
    // The folder does not exist, so the write fails.
    const QString target = Path(QStringLiteral("missing/events.csv"));
    ui.fileAnswers.push_back(target);
    // The handler is called directly, without going through the context menu.
    ViewOf(frame).OnExportEvents();
    ASSERT_EQ(ui.messages.size(), 1u);
    // The message must name the file that could not be written.
    EXPECT_TRUE(ui.messages.front().text.contains(target)) << ui.messages.front().text.toStdString();
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace

namespace {

// The rows of a kovelo-cli table, its header line left out, each split at its tabs.
std::vector<QStringList> CliRows(const QStringList& arguments)
{
    // KOVELO_CLI is the path of the command-line tool. The wait is at most 30 s, and a non-zero
    // exit prints its error output.
    QProcess cli;
    cli.start(QStringLiteral(KOVELO_CLI), arguments);
    EXPECT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    // Empty lines are dropped, so a trailing newline adds no row.
    QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::vector<QStringList> rows;
    // Starts at 1 to skip the header line.
    for (qsizetype i = 1; i < lines.size(); ++i)
        rows.push_back(lines[i].split(QLatin1Char('\t')));
    return rows;
}

} // namespace

// The Statistics pane and kovelo-cli stats, the Events pane and kovelo-cli events: the same
// numbers for the same sessions of a simulated recording.
TEST_F(EventsPaneTest, PanesShowWhatKoveloCliWritesForTheSameSession)
{
    // A generated recording gives more sessions and events than the hand-built one.
    StartWith(SimulateRecording(5, 3000));
    const std::vector<QStringList> stats = CliRows({QStringLiteral("stats"), recording});
    // The tool writes one stats row per session in the list.
    ASSERT_EQ(static_cast<int>(stats.size()), List().GetItemCount());
    for (int row : {0, List().GetItemCount() / 2, List().GetItemCount() - 1}) {
        SCOPED_TRACE(row);
        // number start end samples duration_s temperature... charging_s discharging_s idle_s flag_i flag_b ...
        const QStringList& cli = stats[static_cast<std::size_t>(row)];
        List().SelectItem(row);
        // The pane's figures match the tool's columns 3, 4, 6, 10, 11 and 14 to 18, formatted with
        // the pane's decimals.
        EXPECT_EQ(Pane().FieldText(CStatisticsPane::Samples), Count(cli[3].toLongLong()));
        EXPECT_EQ(Pane().FieldText(CStatisticsPane::Duration), Duration(cli[4].toLongLong()));
        EXPECT_EQ(Pane().FieldText(CStatisticsPane::TemperatureMean), Fixed(cli[6].toDouble(), 2));
        EXPECT_EQ(Pane().FieldText(CStatisticsPane::StackMax), Fixed(cli[10].toDouble(), 1));
        EXPECT_EQ(Pane().FieldText(CStatisticsPane::ChargeRateMin), Fixed(cli[11].toDouble(), 0));
        EXPECT_EQ(Pane().FieldText(CStatisticsPane::Charging), Duration(cli[14].toLongLong()));
        EXPECT_EQ(Pane().FieldText(CStatisticsPane::Discharging), Duration(cli[15].toLongLong()));
        EXPECT_EQ(Pane().FieldText(CStatisticsPane::Idle), Duration(cli[16].toLongLong()));
        EXPECT_EQ(Pane().FieldText(CStatisticsPane::FlagI), Count(cli[17].toLongLong()));
        EXPECT_EQ(Pane().FieldText(CStatisticsPane::FlagB), Count(cli[18].toLongLong()));

        // mask cell set set_index clear clear_index duration_s
        QStringList expected;
        // The events command takes a session number from 1. Of its columns, the set and clear
        // indexes are dropped and the duration is turned into the pane's form, giving the pane's
        // five columns.
        for (const QStringList& e : CliRows({QStringLiteral("events"), recording, QString::number(row + 1)}))
            expected << QStringList{e[0], e[1], e[2], e[4], Duration(e[6].toLongLong())}.join(QLatin1Char('|'));
        // A fresh window per row, closed at the end of the loop before the next row.
        frame = Expand(row);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_EVENTS));
        pane = ViewOf(frame).m_eventsPane;
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(Rows(), expected);
        frame->close();
        Flush();
    }
}
