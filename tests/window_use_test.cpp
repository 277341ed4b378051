// The windows as users of a log viewer use them: Go to Time, copying rows, sorting sessions,
// the keyboard, panes that keep to the screen, dark palettes, save dialogs, long names and
// cascaded windows. Run offscreen and under a window manager (tests/wm/with-openbox.sh).

#include "tests/support/AppFixture.h"

#include "analysis/SampleRange.h"
#include "app/Resource.h"
#include "charts/SessionChart.h"
#include "export/SaveWithDialog.h"
#include "framework/MessageBox.h"
#include "framework/WaitCursor.h"
#include "settings/ParameterStore.h"
#include "tests/support/NormalUser.h"
#include "tests/support/Settle.h"
#include "tests/support/WriteTargets.h"
#include "tests/test_recordings.h"
#include "tools/Simulator.h"
#include "windows/EventsPane.h"
#include "windows/FramePlacement.h"
#include "windows/GoToTimeDlg.h"
#include "windows/KoveloView.h"
#include "windows/MainFrame.h"
#include "windows/SessionChartPane.h"
#include "windows/SessionDoc.h"
#include "windows/SessionFrame.h"
#include "windows/SessionView.h"
#include "windows/StatisticsPane.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTextLayout>
#include <QToolBar>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cmath>

// Readable QString values in failure messages.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The column clicked on and read as the row's time text, in both the sessions list and the samples
// list.
constexpr int TimeColumn = 1;

// Builds one raw record from each set of fields, keeping their order.
std::vector<SampleRecord> Records(const std::vector<RecordFields>& fields)
{
    std::vector<SampleRecord> records;
    for (const RecordFields& f : fields)
        records.push_back(BuildRecord(f));
    return records;
}

RecordFields At10(int second, std::uint32_t oc = 0, std::uint32_t odc = 0)
{
    // Seconds past 59 go into the minutes. The charge rate cycles through -3 to 3 and the
    // temperature grows by one a second, so adjacent rows differ in several columns.
    RecordFields f = At(10, second / 60, second % 60);
    f.ocMask = oc;
    f.odcMask = odc;
    f.chargeRate = second % 7 - 3;
    f.tempValue = 500 + second;
    return f;
}

// One session from 10:00:00: a sample a second to 10:00:10, then from 10:00:14 to 10:00:20.
// OC A is set before 10:00:05 and from 10:00:15, OC B in between: Filter makes summaries from
// 10:00:00 (5 samples), 10:00:05 (7) and 10:00:15 (6).
std::vector<SampleRecord> SessionWithAGap()
{
    // Seconds 11 to 13 are left out, which gives 18 rows: rows 0 to 10 are 10:00:00 to 10:00:10,
    // and rows 11 to 17 are 10:00:14 to 10:00:20.
    std::vector<RecordFields> fields;
    for (int second = 0; second <= 20; ++second)
        if (second <= 10 || second >= 14)
            fields.push_back(At10(second, second < 5 || second >= 15 ? 1 : 2));
    return Records(fields);
}

// A simulated session of that many samples, 1 s apart.
std::vector<SampleRecord> LongSession(std::size_t samples)
{
    // Simulated sessions start at 10:00:00 on the test date.
    return SimulateSession(7, samples, boost::posix_time::time_from_string("2016-03-07 10:00:00"));
}

// The output of kovelo-cli.
QByteArray Cli(const QStringList& arguments)
{
    // Waits up to 120 s for the tool. A nonzero exit code fails the test and shows the tool's
    // error output.
    QProcess cli;
    cli.start(QStringLiteral(KOVELO_CLI), arguments);
    EXPECT_TRUE(cli.waitForFinished(120000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    return cli.readAllStandardOutput();
}

// kovelo-cli's samples table as the list shows it: its lines without their last column (Count).
QByteArray WithoutCountColumn(const QByteArray& table)
{
    // Each line is kept up to its last tab, which drops the last column; for example "a\tb\tc"
    // becomes "a\tb". Every kept line ends with '\n', including a last line that had none.
    QByteArray shown;
    shown.reserve(table.size());
    qsizetype start = 0;
    while (start < table.size()) {
        const qsizetype end = table.indexOf('\n', start);
        const qsizetype lineEnd = end < 0 ? table.size() : end;
        // lastIndexOf searches back from the line end and can find a tab in an earlier line, so
        // only a tab after the line's start counts; a line with no tab of its own is kept whole.
        const qsizetype lastTab = table.lastIndexOf('\t', lineEnd);
        shown.append(table.constData() + start, (lastTab > start ? lastTab : lineEnd) - start);
        shown.append('\n');
        start = lineEnd + 1;
    }
    return shown;
}

QByteArray Lines(const QByteArray& table, const std::vector<int>& rows)
{
    const QList<QByteArray> lines = table.split('\n');
    QByteArray picked = lines.front() + '\n';
    for (const int row : rows)
        picked += lines[row + 1] + '\n';
    return picked;
}

QByteArray Clipboard()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Gives empty bytes when the clipboard holds no data.
    return data ? data->text().toUtf8() : QByteArray();
}

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double Luminance(const QColor& colour)
{
    // Converts a 0 to 1 sRGB channel to linear light. Values up to 0.04045 are scaled linearly;
    // above that a 2.4 power curve applies.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& one, const QColor& other)
{
    // The 0.05 added to each luminance makes the ratio run from 1 (equal colours) to 21 (white on
    // black: 1.05 / 0.05). Taking the larger over the smaller makes the argument order irrelevant.
    const double a = Luminance(one) + 0.05;
    const double b = Luminance(other) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

QPalette DarkPalette()
{
    QPalette palette;
    const QColor window(53, 53, 53), base(35, 35, 35), text(255, 255, 255);
    // Only the Active and Inactive groups are set; Disabled keeps the default colours.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, QColor(45, 45, 45));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, window);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
        palette.setColor(group, QPalette::HighlightedText, text);
    }
    return palette;
}

class WindowUse : public AppFixture
{
protected:
    void TearDown() override
    {
        // The Palettes test sets the application palette, so it is reset here before the fixture
        // tears down, and later tests start with the default palette.
        QApplication::setPalette(QPalette());
        AppFixture::TearDown();
    }

    // Starts with the recording and opens its first session, its window settled and active.
    void OpenSession(const std::vector<SampleRecord>& records)
    {
        // The recording path is kept so that tests can run the command-line tool on the same file.
        recording = WriteRecording(QStringLiteral("session.kvd"), records);
        ASSERT_TRUE(Start({recording}));
        frame = Expand(0);
        ASSERT_NE(frame, nullptr);
        Activate(frame);
    }

    // Waits until the window is really active, so key clicks sent after this reach it.
    static void Activate(QWidget* window)
    {
        ASSERT_NO_FATAL_FAILURE(Settle(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void ShowChart()
    {
        // The chart pane is created by the command; Flush processes the pending events before the
        // pane is checked.
        ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_CHART));
        Flush();
        ASSERT_NE(View().m_chartPane, nullptr);
    }

    CSessionView& View() const { return *dynamic_cast<CSessionView*>(frame->GetActiveView()); }
    CSampleListCtrl& Samples() const { return View().m_sampleList; }
    CSessionListCtrl& Sessions() const { return MainView()->m_sessionList; }
    CSessionChart& Chart() const { return View().m_chartPane->m_chart; }
    // Returns the first selected row, searching from before row 0.
    static int Row(const CListCtrl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }

    static void Click(CListCtrl& list, int row, Qt::KeyboardModifiers modifiers = {})
    {
        // The cell is scrolled into view first, so its visual rectangle lies inside the viewport
        // and the click lands on it.
        const QModelIndex cell = list.model()->index(row, TimeColumn);
        list.scrollTo(cell);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualRect(cell).center());
    }

    QString recording;
    CSessionFrame* frame = nullptr;
};

// Go to Time.

using GoToTime = WindowUse;

TEST_F(GoToTime, SelectsTheEntryHoldingTheSampleAtOrBeforeTheTimeOrTheSessionsEnd)
{
    // Filtered, the rows are the three summaries: 10:00:00 (row 0), 10:00:05 (row 1) and 10:00:15
    // (row 2). A typed 10:00:12 falls in the second summary, so row 1 is selected. A time after
    // the session selects the last row and says so in the status bar.
    ASSERT_NO_FATAL_FAILURE(OpenSession(SessionWithAGap()));
    ASSERT_NO_FATAL_FAILURE(ShowChart());
    const QString before = QStringLiteral("2016-Mar-07 09:59:59 is before the session: its first sample is selected");
    const QString after = QStringLiteral("2016-Mar-08 00:00:00 is after the session: its last sample is selected");
    struct Case
    {
        bool filtered;
        const char* typed;
        int row;
        const char* rowTime;
        QString status;
    };
    // The typed times use three forms: with a 'T', with a month name, and with a space. A time in
    // the gap (10:00:12, unfiltered) selects 10:00:10, the sample at or before it, which is row
    // 10.
    const Case cases[] = {
        {false, "2016-03-07T10:00:02", 2, "2016-Mar-07 10:00:02", {}},
        {false, "2016-Mar-07 10:00:12", 10, "2016-Mar-07 10:00:10", {}},   // in the gap
        {false, "2016-03-07 10:00:20", 17, "2016-Mar-07 10:00:20", {}},    // the last sample
        {false, "2016-03-07 09:59:59", 0, "2016-Mar-07 10:00:00", before},
        {true, "2016-03-07 10:00:12", 1, "2016-Mar-07 10:00:05", {}},      // its summary
        {true, "2016-03-07 10:00:15", 2, "2016-Mar-07 10:00:15", {}},
        {true, "2016-03-08 00:00:00", 2, "2016-Mar-07 10:00:15", after},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Filtering is a toggle and its state carries over from the case before, so it is toggled
        // only when the case needs the other state.
        if (View().GetDocument()->IsFiltered() != c.filtered) {
            ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_FILTER));
        }
        // Row 1 is selected before each Ctrl+G, so the time the dialog offers is known.
        Samples().SelectItem(1);
        QString offered;
        // The queued action runs when the dialog is shown: it records the offered text, types the
        // case's time and presses OK. An empty queue afterwards proves that Ctrl+G showed a
        // dialog.
        ui.dialogActions.push_back([&](QWidget& dialog) {
            auto& goTo = dynamic_cast<CGoToTimeDlg&>(dialog);
            offered = goTo.m_timeEdit.text();
            goTo.m_timeEdit.setText(QString::fromLatin1(c.typed));
            goTo.OnOK();
        });
        QTest::keyClick(&Samples(), Qt::Key_G, Qt::ControlModifier);
        ASSERT_TRUE(ui.dialogActions.empty()) << "Ctrl+G showed no dialog";
        EXPECT_EQ(offered, Samples().GetItemText(1, TimeColumn)) << "the dialog offers the selected row's time";
        EXPECT_EQ(Row(Samples()), c.row);
        EXPECT_EQ(Samples().GetSelectedCount(), 1);
        EXPECT_EQ(Samples().GetItemText(Row(Samples()), TimeColumn), QString::fromLatin1(c.rowTime));
        EXPECT_EQ(Chart().CursorRow(), c.row);
        // With no message, the status bar shows "Ready".
        EXPECT_EQ(frame->m_statusBar.MessageText(), c.status.isEmpty() ? QStringLiteral("Ready") : c.status);
    }
    // Each case showed exactly one dialog, titled "Go to Time".
    EXPECT_EQ(ui.dialogsShown, QStringList(std::size(cases), QStringLiteral("Go to Time")));
}

TEST_F(GoToTime, WhatIsNotATimeKeepsTheDialogOpenAndSaysWhatToWrite)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession(SessionWithAGap()));
    Samples().SelectItem(3);
    bool accepted = true;
    QString said;
    ui.dialogActions.push_back([&](QWidget& dialog) {
        // A text that is not a time must not accept the dialog; the error label gives the text
        // that NotATimeText makes for it.
        auto& goTo = dynamic_cast<CGoToTimeDlg&>(dialog);
        goTo.m_timeEdit.setText(QStringLiteral("tomorrow"));
        goTo.OnOK();
        accepted = goTo.result() == QDialog::Accepted;
        said = goTo.m_error.text();
    });
    // This opens the dialog through the command rather than the key, and the selection must stay
    // at row 3.
    EXPECT_TRUE(frame->ExecuteCommand(ID_SESSION_GOTO_TIME));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(said, QString::fromStdString(NotATimeText("tomorrow")));
    EXPECT_EQ(Row(Samples()), 3);
}

// Typing in the list searched its rows' texts, a stall on every key in a long session.
TEST_F(GoToTime, TypingInTheSampleListLeavesTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession(SessionWithAGap()));
    Click(Samples(), 5);
    ASSERT_EQ(Row(Samples()), 5);
    // Typing "20" must not jump to a row whose text starts with it.
    QTest::keyClicks(&Samples(), QStringLiteral("20"));
    EXPECT_EQ(Row(Samples()), 5);
    EXPECT_EQ(Samples().GetSelectedCount(), 1);
}

// Copying rows.

using Copying = WindowUse;

TEST_F(Copying, SelectedSamplesCopyAsKoveloCliListsThemRawAndFiltered)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession(SessionWithAGap()));
    // Copy is disabled before any row is selected.
    EXPECT_FALSE(frame->QueryCommand(ID_EDIT_COPY).IsEnabled());
    // The tool lists the session numbered 1 both raw and filtered. Its header line starts with
    // "Time", while the list copies "Date/Time", so only the data lines are compared and the
    // list's header is put in front.
    const QByteArray raw = WithoutCountColumn(Cli({QStringLiteral("samples"), recording, QStringLiteral("1")}));
    const QByteArray filtered
        = WithoutCountColumn(Cli({QStringLiteral("samples"), recording, QStringLiteral("1"), QStringLiteral("--filter")}));
    const QByteArray header = "Date/Time\tF\tOC\tODC\tTemp\tStack\tCharge\n";
    ASSERT_TRUE(raw.startsWith("Time\tF\tOC\tODC\tTemp\tStack\tCharge\n"));

    // Click, Shift+click, Ctrl+click: rows 1 to 3 and 5.
    Click(Samples(), 1);
    Click(Samples(), 3, Qt::ShiftModifier);
    Click(Samples(), 5, Qt::ControlModifier);
    // A click, a Shift+click and a Ctrl+click select rows 1, 2, 3 and 5, four rows.
    EXPECT_EQ(Samples().GetSelectedCount(), 4);
    QTest::keyClick(&Samples(), Qt::Key_C, Qt::ControlModifier);
    // mid drops the tool's header that Lines put first, leaving rows 1, 2, 3 and 5 of the tool's
    // table.
    EXPECT_EQ(Clipboard(), header + Lines(raw, {1, 2, 3, 5}).mid(raw.indexOf('\n') + 1));

    // Shift and the arrows grow the selection from the current row.
    Click(Samples(), 7);
    // Two Shift+Down presses from row 7 select rows 7 to 9.
    QTest::keyClick(&Samples(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&Samples(), Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
    EXPECT_EQ(Clipboard(), header + Lines(raw, {7, 8, 9}).mid(raw.indexOf('\n') + 1));

    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_FILTER));
    // Ctrl+A selects the three summaries, and Ctrl+Insert copies just as Ctrl+C does.
    QTest::keyClick(&Samples(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Samples().GetSelectedCount(), 3);
    QTest::keyClick(&Samples(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), header + filtered.mid(filtered.indexOf('\n') + 1));
}

TEST_F(Copying, SelectedSessionsCopyFromTheToolbarAndTheContextMenuAsKoveloCliListsThem)
{
    // The simulated recording must give at least four sessions, since rows 0, 2 and 3 are copied.
    recording = WriteRecording(QStringLiteral("many.kvd"), SimulateRecording(3, 3000));
    ASSERT_TRUE(Start({recording}));
    ASSERT_GE(Sessions().GetItemCount(), 4);
    QAction* copy = nullptr;
    // The toolbar's copy button is found by the command id held in its action's data.
    for (QAction* action : MainFrame()->m_toolBar.actions())
        if (action->data().toInt() == ID_EDIT_COPY)
            copy = action;
    ASSERT_NE(copy, nullptr);
    // UpdateCommandUI refreshes the enabled states; with nothing selected the button is disabled.
    MainFrame()->UpdateCommandUI();
    EXPECT_FALSE(copy->isEnabled());

    const QByteArray sessions = Cli({QStringLiteral("sessions"), recording});
    Click(Sessions(), 0);
    Click(Sessions(), 2, Qt::ControlModifier);
    Click(Sessions(), 3, Qt::ControlModifier);
    MainFrame()->UpdateCommandUI();
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    // Copied sessions include the header line, so the text equals the tool's header and its rows
    // 0, 2 and 3.
    EXPECT_EQ(Clipboard(), Lines(sessions, {0, 2, 3}));

    // The clipboard is cleared first, so the check after the context menu cannot pass on the
    // toolbar copy's text.
    QApplication::clipboard()->clear();
    QWidget* area = Sessions().viewport();
    const QPoint at = Sessions().visualRect(Sessions().model()->index(2, TimeColumn)).center();
    // A right click on row 2, which is already selected, must keep all three rows selected.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
    QCoreApplication::sendEvent(area, &rightClick);
    const QList<QMenu*> menus = MainView()->findChildren<QMenu*>();
    ASSERT_EQ(menus.size(), 1);
    // The context menu holds only the copy action.
    ASSERT_EQ(menus.front()->actions().size(), 1);
    QAction* menuCopy = menus.front()->actions().front();
    EXPECT_TRUE(menuCopy->isEnabled());
    menuCopy->trigger();
    menus.front()->close();
    EXPECT_EQ(Clipboard(), Lines(sessions, {0, 2, 3}));
}

// The first selected row is what the session commands, the Statistics pane and the chart take.
TEST_F(Copying, FirstSelectedRowIsWhatExpandStatisticsAndTheChartFollow)
{
    recording = WriteRecording(QStringLiteral("many.kvd"), SimulateRecording(3, 3000));
    ASSERT_TRUE(Start({recording}));
    // Rows 2 to 4 are selected, and row 2 is the first.
    Click(Sessions(), 2);
    Click(Sessions(), 4, Qt::ShiftModifier);
    const SessionPtr third = Sessions().GetSelectedSession();
    // Column 4 is the session number, so row 2 shows session "3". The Statistics pane shows the
    // Samples text of row 2's column 3.
    EXPECT_EQ(Sessions().GetItemText(2, 4), QStringLiteral("3"));
    EXPECT_EQ(MainView()->m_statisticsPane->FieldText(CStatisticsPane::Samples), Sessions().GetItemText(2, 3));
    const std::vector<CSessionFrame*> before = SessionFrames();
    ASSERT_TRUE(MainFrame()->ExecuteCommand(ID_SESSIONS_EXPAND));
    Flush();
    frame = NewFrame(before);
    ASSERT_NE(frame, nullptr);
    // Expanding opens the session of the first selected row.
    EXPECT_EQ(View().GetDocument()->GetSession(), third);

    ASSERT_NO_FATAL_FAILURE(ShowChart());
    Click(Samples(), 6);
    Click(Samples(), 9, Qt::ShiftModifier);
    // In the samples list too, the chart cursor follows the first row of the selection, 6, and not
    // the row last clicked.
    EXPECT_EQ(Chart().CursorRow(), 6);
}

TEST_F(Copying, AMillionRowsCopyAtOnceUnderTheWaitCursor)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession(LongSession(1'000'000)));
    ASSERT_EQ(Samples().GetItemCount(), 1'000'000);
    QTest::keyClick(&Samples(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(Samples().GetSelectedCount(), 1'000'000);

    // The handler records the wait-cursor depth when the clipboard changes. A depth of 1 shows
    // that the copy ran under exactly one wait cursor; a depth of 0 afterwards shows that it was
    // removed.
    int waitDepth = -1;
    const auto connection = QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, [&] {
        waitDepth = WaitCursor::Depth();
    });
    QElapsedTimer copying;
    copying.start();
    QTest::keyClick(&Samples(), Qt::Key_C, Qt::ControlModifier);
    const qint64 elapsed = copying.elapsed();
    QObject::disconnect(connection);
    RecordProperty("copy_ms", static_cast<int>(elapsed));
    std::printf("copying 1,000,000 rows took %lld ms\n", static_cast<long long>(elapsed));
    // Some 0.4 s on an idle machine; the bound leaves room for a loaded one.
    EXPECT_LT(elapsed, 3000);
    EXPECT_EQ(waitDepth, 1);
    EXPECT_EQ(WaitCursor::Depth(), 0);

    const QByteArray copied = Clipboard();
    const QByteArray listed = WithoutCountColumn(Cli({QStringLiteral("samples"), recording, QStringLiteral("1")}));
    // One header line and 1,000,000 rows give 1,000,001 newlines.
    ASSERT_EQ(copied.count('\n'), 1'000'001);
    // The texts are compared from the first newline on, because the header lines differ.
    EXPECT_TRUE(copied.mid(copied.indexOf('\n')) == listed.mid(listed.indexOf('\n'))) << "the rows differ";
}

// Sorting and numbering sessions.

// Four sessions whose times and counts sort differently as texts: 12, 3, 1000 and 100 samples,
// starting in February, January, March and April.
std::vector<SampleRecord> FourSessions()
{
    // The minutes run 0 to 16 for the 1000-sample session, so all its samples stay within one hour
    // on their day.
    std::vector<RecordFields> fields;
    const auto session = [&](int month, int count) {
        for (int i = 0; i < count; ++i)
            fields.push_back(Date(2015, month, 10, 8, i / 60 % 60, i % 60));
    };
    session(2, 12);
    session(1, 3);
    session(3, 1000);
    session(4, 100);
    return Records(fields);
}

// Column 4 holds each row's session number.
QStringList Numbers(const CSessionListCtrl& list)
{
    QStringList numbers;
    for (int row = 0; row < list.GetItemCount(); ++row)
        numbers << list.GetItemText(row, 4);
    return numbers;
}

void ClickTitle(CListCtrl& list, int column)
{
    QHeaderView* header = list.horizontalHeader();
    // Clicks the middle of the column's header section.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

using Sorting = WindowUse;

TEST_F(Sorting, SessionsAreNumberedCountedAndSortByEachColumnAsNumbersAndTimes)
{
    recording = WriteRecording(QStringLiteral("four.kvd"), FourSessions());
    ASSERT_TRUE(Start({recording}));
    EXPECT_EQ(MainFrame()->m_statusBar.InfoText(), QStringLiteral("4 sessions"));
    EXPECT_EQ(Sessions().GetColumnTitle(4), QStringLiteral("#"));
    // The number column is shown first, then Start, End and Samples.
    EXPECT_EQ(Sessions().ShownColumns(), (std::vector<int>{4, 1, 2, 3}));
    EXPECT_EQ(Numbers(Sessions()), (QStringList{"1", "2", "3", "4"}));
    Sessions().SelectItem(2);
    const SessionPtr selected = Sessions().GetSelectedSession();

    struct Case
    {
        int column;
        QStringList numbers;
    };
    // Sorted by Start, January's session #2 comes before February's #1. Sorted by Samples, counts
    // 3, 12, 100 and 1000 give "2,1,4,3" as numbers; sorted as texts, "100" < "1000" < "12" < "3"
    // would give another order. A second click on the same title reverses the order.
    const Case cases[] = {
        {1, {"2", "1", "3", "4"}}, {1, {"4", "3", "1", "2"}},   // Start, then the other way
        {2, {"2", "1", "3", "4"}}, {2, {"4", "3", "1", "2"}},   // End
        {3, {"2", "1", "4", "3"}}, {3, {"3", "4", "1", "2"}},   // Samples
        {4, {"1", "2", "3", "4"}}, {4, {"4", "3", "2", "1"}},   // #
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ClickTitle(Sessions(), c.column);
        EXPECT_EQ(Numbers(Sessions()), c.numbers);
        // The selection stays with the same session through every sort: its number stays "3" and
        // its item data stays 2.
        EXPECT_EQ(Sessions().GetSelectedSession(), selected);
        EXPECT_EQ(Sessions().GetItemText(Row(Sessions()), 4), QStringLiteral("3"));
        EXPECT_EQ(Sessions().GetItemData(Row(Sessions())), 2);
    }
    const std::vector<CSessionFrame*> before = SessionFrames();
    MainView()->OnExpandSession();
    frame = NewFrame(before);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(View().GetDocument()->GetSession(), selected);

    // The sample list keeps file order.
    const QString first = Samples().GetItemText(0, TimeColumn);
    // Two clicks on the samples list's title would reverse a sorted list, so an unchanged first
    // row shows that the list keeps file order.
    ClickTitle(Samples(), TimeColumn);
    ClickTitle(Samples(), TimeColumn);
    EXPECT_EQ(Samples().GetItemText(0, TimeColumn), first);

    // After opening a file with two samples a second apart, the count text is singular.
    ui.fileAnswers.push_back(WriteRecording(QStringLiteral("one.kvd"), Records({At(9, 0, 0), At(9, 0, 1)})));
    ASSERT_TRUE(MainFrame()->ExecuteCommand(ID_FILE_OPEN));
    EXPECT_EQ(MainFrame()->m_statusBar.InfoText(), QStringLiteral("1 session"));
}

// Keyboard.

using Keyboard = WindowUse;

TEST_F(Keyboard, EnterExpandsHomeAndEndGoToTheEndsCtrlAAndShiftSelect)
{
    recording = WriteRecording(QStringLiteral("four.kvd"), FourSessions());
    ASSERT_TRUE(Start({recording}));
    ASSERT_NO_FATAL_FAILURE(Activate(MainFrame()));
    Click(Sessions(), 1);
    const std::vector<CSessionFrame*> before = SessionFrames();
    // Return expands the session on row 1, the January session with 3 samples.
    QTest::keyClick(&Sessions(), Qt::Key_Return);
    Flush();
    frame = NewFrame(before);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(View().GetDocument()->GetSession(), Sessions().GetSelectedSession());
    ASSERT_NO_FATAL_FAILURE(Activate(frame));

    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int first;
        int count;
    };
    Click(Samples(), 1);
    // The cases run in order, each from the selection the case before left: End gives row 2, Home
    // row 0, Shift+Down rows 0 to 1, Ctrl+A all three rows, and Shift+End rows 0 to 2.
    const Case cases[] = {
        {Qt::Key_End, {}, 2, 1},   {Qt::Key_Home, {}, 0, 1}, {Qt::Key_Down, Qt::ShiftModifier, 0, 2},
        {Qt::Key_A, Qt::ControlModifier, 0, 3}, {Qt::Key_End, Qt::ShiftModifier, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        QTest::keyClick(&Samples(), c.key, c.modifiers);
        EXPECT_EQ(Row(Samples()), c.first);
        EXPECT_EQ(Samples().GetSelectedCount(), c.count);
    }
}

TEST_F(Keyboard, EveryMenuHasItsAltKey)
{
    ASSERT_TRUE(Start());
    QString keys;
    for (QAction* menu : MainFrame()->m_menuBar.actions()) {
        // Each menu title must hold an '&'; the character after it is its Alt key.
        const qsizetype amp = menu->text().indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << menu->text().toStdString();
        keys += menu->text().at(amp + 1).toLower();
    }
    // The keys are read in menu bar order.
    EXPECT_EQ(keys, QStringLiteral("fsvh"));
}

TEST_F(Keyboard, EscapeClearsTheRangeFirstThenEscapeOrCtrlWCloseTheSessionWindow)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "Ctrl+W");
        // The first pass starts the application. The second pass reuses the running application
        // and opens the session window again.
        if (!app) {
            ASSERT_NO_FATAL_FAILURE(OpenSession(SessionWithAGap()));
        } else {
            frame = Expand(0);
            ASSERT_NE(frame, nullptr);
            ASSERT_NO_FATAL_FAILURE(Activate(frame));
        }
        ASSERT_NO_FATAL_FAILURE(ShowChart());
        Chart().SelectRange(Chart().Data().first + 2, Chart().Data().first + 6);
        ASSERT_TRUE(Chart().Selection());
        // The first Escape only clears the chart's range and leaves the window open.
        QTest::keyClick(&Samples(), Qt::Key_Escape);
        EXPECT_FALSE(Chart().Selection());
        EXPECT_TRUE(frame->isVisible());
        // The second key, Escape or Ctrl+W, closes the window.
        QTest::keyClick(&Samples(), escape ? Qt::Key_Escape : Qt::Key_W, escape ? Qt::NoModifier : Qt::ControlModifier);
        Flush();
        EXPECT_TRUE(SessionFrames().empty());
    }
}

// The events pane.

using Panes = WindowUse;

QRect Available(QWidget* window)
{
    // The screen's area without panels, which windows must stay inside.
    return window->screen()->availableGeometry();
}

// The window's outer rectangle on the screen. For a maximised window, its inner one: Qt may
// keep the frame margins of the window before it was maximised (openbox drops the side borders
// of a maximised window), which would put a window that fits a pixel past each edge.
QRect OnScreen(QWidget* window)
{
    return window->isMaximized() ? window->geometry() : window->frameGeometry();
}

TEST_F(Panes, EventsPaneKeepsTheWindowOnTheScreenAndMaximised)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession(SessionWithAGap()));
    const QRect available = Available(frame);
    // A maximised window must stay maximised, and a window as wide as the screen must stay inside
    // it. In both cases the pane has to take its width from the list.
    for (const bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "as wide as the screen");
        if (maximised) {
            frame->showMaximized();
        } else {
            frame->showNormal();
            ASSERT_NO_FATAL_FAILURE(Settle(frame));
            // At the full available width and moved to the top-left, the window has no room to
            // grow.
            frame->SetWindowSize(available.width(), frame->GetWindowRect().height());
            frame->move(available.topLeft());
        }
        ASSERT_NO_FATAL_FAILURE(Settle(frame));
        ASSERT_EQ(frame->isMaximized(), maximised);
        const int listWidth = Samples().width();
        ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_EVENTS));
        ASSERT_NO_FATAL_FAILURE(Settle(frame));
        EXPECT_EQ(frame->isMaximized(), maximised);
        EXPECT_TRUE(available.contains(OnScreen(frame)))
            << OnScreen(frame).width() << " px wide on " << available.width();
        EXPECT_LT(Samples().width(), listWidth) << "the pane takes its width from the list";
        // The same command hides the pane again, and the window must still fit and keep its state.
        ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_EVENTS));
        ASSERT_NO_FATAL_FAILURE(Settle(frame));
        EXPECT_EQ(frame->isMaximized(), maximised);
        EXPECT_TRUE(available.contains(OnScreen(frame)));
    }
}

TEST_F(Panes, EventsPaneGrowsAWindowNearTheRightEdgeLeftwards)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession(SessionWithAGap()));
    const QRect available = Available(frame);
    // A window a quarter of the screen wide, put flush against the right edge, has room only on
    // its left.
    frame->SetWindowSize(available.width() / 4, frame->GetWindowRect().height());
    ASSERT_NO_FATAL_FAILURE(Settle(frame));
    // QRect's right() is left + width - 1, so right() + 1 minus the width puts the window's right
    // edge at the screen's edge.
    frame->move(available.right() + 1 - frame->GetWindowRect().width(), available.top());
    ASSERT_NO_FATAL_FAILURE(Settle(frame));
    const int listWidth = Samples().width();
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_EVENTS));
    ASSERT_NO_FATAL_FAILURE(Settle(frame));
    EXPECT_TRUE(available.contains(frame->frameGeometry()));
    // The window grows leftwards by the pane's width, so the list keeps its width.
    EXPECT_EQ(Samples().width(), listWidth);
}

RecordFields At11(int second, std::uint32_t oc = 0, std::uint32_t odc = 0)
{
    // Sessions in this hour are not filtered and keep RecordFields' default charge and
    // temperature.
    RecordFields f = At(11, 0, second);
    f.ocMask = oc;
    f.odcMask = odc;
    return f;
}

// A session with one event, OC A from 10:00:01 to 10:00:02; and one with two, ODC B from
// 11:00:02 to 11:00:03 and OC C from 11:00:04 to 11:00:05.
std::vector<SampleRecord> SessionsWithEvents()
{
    // OC mask 1 is cell A, ODC mask 2 is cell B and OC mask 4 is cell C. Each event ends with the
    // next sample, whose mask is clear.
    return Records({At10(0), At10(1, 1), At10(2), At10(3), At10(4), At11(0), At11(1), At11(2, 0, 2), At11(3),
                    At11(4, 4), At11(5)});
}

TEST_F(Panes, FilteringOutTheSelectedEventClearsTheSelectionAndMovesNothing)
{
    recording = WriteRecording(QStringLiteral("events.kvd"), SessionsWithEvents());
    ASSERT_TRUE(Start({recording}));
    frame = Expand(0);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_EVENTS));
    CEventsPane* pane = View().m_eventsPane;
    // The first session has only the OC A event.
    EXPECT_EQ(pane->m_count.text(), QStringLiteral("1 event"));
    frame->close();
    Flush();

    frame = Expand(1);
    ASSERT_NE(frame, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowChart());
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_EVENTS));
    pane = View().m_eventsPane;
    ASSERT_EQ(pane->m_filter.rowCount(), 2);
    // Selecting an event selects the sample where it was set, row 2, and highlights it on the
    // chart.
    pane->SelectRow(0);   // ODC B, set at 11:00:02
    ASSERT_EQ(Row(Samples()), 2);
    ASSERT_TRUE(Chart().Highlight());
    // The sample selection then moves to row 4 independently of the pane.
    Samples().SelectItem(4);

    // Choosing OC hides the ODC event. Its selection is cleared, but the list and chart cursor
    // stay at row 4, and the count shows one of the two events.
    pane->m_maskChoice.setCurrentIndex(1);   // OC: the ODC event goes
    EXPECT_EQ(pane->SelectedEvent(), nullptr);
    EXPECT_TRUE(pane->m_table.selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(Row(Samples()), 4);
    EXPECT_EQ(Chart().CursorRow(), 4);
    EXPECT_FALSE(Chart().Highlight());
    EXPECT_EQ(pane->m_count.text(), QStringLiteral("1 of 2 events"));

    // An event that stays listed stays selected.
    pane->m_maskChoice.setCurrentIndex(0);
    pane->SelectRow(1);   // OC C, set at 11:00:04
    // The cell choice changed here still lists the selected event, so it stays selected; its cell
    // index is 2, that of C.
    pane->m_cellChoice.setCurrentIndex(3);
    ASSERT_NE(pane->SelectedEvent(), nullptr);
    EXPECT_EQ(pane->SelectedEvent()->cell, 2);
    EXPECT_EQ(Row(Samples()), 4);
}

// Dark palettes.

using Palettes = WindowUse;

// The colours of the chart's pixels that differ from its background, by how often they occur.
std::map<QRgb, int> ForegroundColours(const QImage& image, const QRect& area, QRgb background)
{
    // Counts every pixel of the inclusive area that differs from the background, by colour.
    std::map<QRgb, int> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background)
                ++colours[image.pixel(x, y)];
    return colours;
}

TEST_F(Palettes, ChartTintsAndRangeFollowTheSwitchToADarkPaletteAndStayReadable)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession(SessionWithAGap()));
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_FILTER));
    ASSERT_NO_FATAL_FAILURE(ShowChart());
    // The range covers filtered rows 2 to 8 of the chart's data.
    Chart().SelectRange(Chart().Data().first + 2, Chart().Data().first + 8);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark)
            QApplication::setPalette(DarkPalette());
        // Flush lets the palette change reach the widgets before they are read and grabbed.
        Flush();
        const QColor base = Chart().palette().color(QPalette::Base);
        const QColor text = Samples().palette().color(QPalette::Text);
        ASSERT_EQ(base.lightness() < 128, dark);

        const QImage image = Chart().grab().toImage();
        // The pixel 2 px in from the left edge at mid-height is taken as the background, and it
        // must be the palette's Base colour.
        const QRgb background = image.pixel(2, image.height() / 2);
        EXPECT_EQ(QColor(background), base);
        // Each plot's curve is drawn in its colour, which stands out from the background; so do
        // the labels under the time axis.
        const ChartLayout layout = LayOutChart(Chart().size(), true);
        const ChartColours colours = ChartColoursFor(Chart().palette());
        for (int curve = 0; curve < CurveCount; ++curve) {
            SCOPED_TRACE(curve);
            // Each plot is inset by 2 px to keep its border out. The curve's own colour must cover
            // more than 20 pixels and reach a contrast of at least 3 with the background.
            const std::map<QRgb, int> drawn = ForegroundColours(image, layout.plots[curve].adjusted(2, 2, -2, -2), background);
            const auto found = drawn.find(colours.curves[curve].rgb());
            ASSERT_NE(found, drawn.end());
            EXPECT_GT(found->second, 20);
            EXPECT_GE(Contrast(colours.curves[curve], QColor(background)), 3.0);
        }
        // The labels area starts 6 px below the top of the time axis. Anti-aliased edge pixels
        // have less contrast, so the best contrast among the label pixels must reach 4.5.
        const QRect labels(layout.Left(), layout.timeAxis.top() + 6, layout.Columns(), layout.timeAxis.height() - 6);
        double labelContrast = 0;
        for (const auto& [colour, count] : ForegroundColours(image, labels, background))
            labelContrast = std::max(labelContrast, Contrast(QColor(colour), QColor(background)));
        EXPECT_GE(labelContrast, 4.5) << "the time labels";
        // The range's shading stays apart from the plots' background, lighter or darker.
        const QRect& plot = layout.plots[0];
        // A pixel inside the range near the plot's bottom must differ from one at the plot's right
        // edge, where there is no shading.
        const int x = static_cast<int>(Chart().XOfTime(Chart().Selection()->Times().from + 1));
        EXPECT_NE(image.pixel(x, plot.bottom() - 2), image.pixel(plot.right() - 2, plot.bottom() - 2));

        // Rows that summarise several samples: the tint under the palette's text (row 0, the
        // selection being elsewhere).
        Samples().SelectItem(2);
        // Row 2 is selected, so row 0 is drawn with its tint and not as selected. Item data above
        // 1 means the row summarises several samples.
        ASSERT_GT(Samples().GetItemData(0), 1);
        const QColor tint = *Samples().RowBackground(0);
        EXPECT_GE(Contrast(tint, text), 4.5);
        const QImage list = Samples().viewport()->grab().toImage();
        const QRect row = Samples().visualRect(Samples().model()->index(0, 3));
        // The tint must really be drawn: the pixel 2 px into row 0's column 3 has that colour.
        EXPECT_EQ(QColor(list.pixel(row.left() + 2, row.center().y())), tint);
    }
}

// Save dialogs.

using Saving = WindowUse;

TEST_F(Saving, DialogsStartInTheRecordingsFolderOrWhereThatKindOfFileWasLastSaved)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("recordings")));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("exports")));
    const QString folder = Path(QStringLiteral("recordings"));
    recording = WriteRecording(QStringLiteral("recordings/session.kvd"), SessionWithAGap());
    ASSERT_TRUE(Start({recording}));
    // A cancelled open dialog must not change the folders that later save dialogs start in.
    ui.fileAnswers.push_back(std::nullopt);
    MainFrame()->ExecuteCommand(ID_FILE_OPEN);   // browsing elsewhere changes nothing
    Sessions().SelectItem(0);
    frame = Expand(0);
    ASSERT_NE(frame, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowChart());
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_EVENTS));

    struct Step
    {
        const char* command;
        std::function<void()> run;
        std::optional<QString> answer;
        QString startsIn;
    };
    const QString exports = Path(QStringLiteral("exports"));
    // Each kind of file starts in the recording's folder until one of its kind is saved. CSV
    // exports start in exports after a.csv, including Export Events. The PNG, never saved, starts
    // in the recording's folder. Extracts start there until b.kvd is saved, then in exports.
    // Cancelled steps change nothing.
    const Step steps[] = {
        {"Export", [&] { View().OnExport(); }, exports + QStringLiteral("/a.csv"), folder},
        {"Export again", [&] { View().OnExport(); }, std::nullopt, exports},
        {"Export Events", [&] { View().OnExportEvents(); }, std::nullopt, exports},
        {"Save as PNG", [&] { Chart().SavePng(); }, std::nullopt, folder},
        {"Extract Session Data", [&] { MainView()->OnExtractSessionData(); }, exports + QStringLiteral("/b.kvd"), folder},
        {"Extract Range", [&] {
             Chart().SelectRange(Chart().Data().first, Chart().Data().first + 5);
             View().OnExtractRange();
         }, std::nullopt, exports},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        ui.fileAnswers.push_back(step.answer);
        const std::size_t asked = ui.saveRequests.size();
        step.run();
        // Each step must ask exactly once for a file.
        ASSERT_EQ(ui.saveRequests.size(), asked + 1);
        EXPECT_EQ(ui.saveRequests.back().folder, step.startsIn);
    }
    EXPECT_TRUE(QFile::exists(exports + QStringLiteral("/a.csv")));
    // No message may have appeared; on failure the texts are printed.
    EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(Saving, ATargetThatCannotBeWrittenIsReportedWithoutAskingToReplaceIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession(SessionWithAGap()));
    // A folder, which nobody can write over.
    const QString folder = Path(QStringLiteral("taken.csv"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ui.fileAnswers.push_back(folder);
    View().OnExport();
    // The folder already exists, yet no replace question is asked; only the error message appears.
    EXPECT_TRUE(ui.overwriteQuestions.isEmpty());
    EXPECT_EQ(ui.MessageTexts(), QStringList{QStringLiteral("Error opening ") + folder});

    // A read-only file, as a user who may not write it (nobody, when the suite runs as root).
    write_targets::TargetFolder targets;
    // The file is made read-only with earlier content, and the folder is handed to the
    // unprivileged user.
    const std::string readOnly = write_targets::EarlierIn(targets.target(), "read-only.csv", write_targets::ReadOnly);
    ASSERT_TRUE(HandToNormalUser(targets.root));
    ui.messages.clear();
    ui.fileAnswers.push_back(QString::fromStdString(readOnly));
    FileDialogRequest request;
    request.defaultExtension = QStringLiteral("csv");
    // 0 when refused at once with its message; above 0 for each thing that went otherwise.
    const int outcome = RunAsNormalUser([&]() {
        const std::optional<std::string> target = PromptSaveTarget(request);
        // One point is added if a target was returned, two if a replace question was asked, and
        // four if the messages differ from the single expected one.
        return (target ? 1 : 0) + (ui.overwriteQuestions.isEmpty() ? 0 : 2)
             + (ui.MessageTexts() == QStringList{QStringLiteral("Error opening ") + QString::fromStdString(readOnly)} ? 0 : 4);
    });
    EXPECT_EQ(outcome, 0);
    // The read-only file must keep its earlier bytes.
    EXPECT_EQ(FileBytes(readOnly), write_targets::Earlier);
}

// Long names.

using LongNames = WindowUse;

TEST_F(LongNames, RecentFileOfA192CharacterNameIsElidedAndItsPromptKeepsThePath)
{
    // 188 characters plus ".kvd" give a 192-character file name.
    const QString name = QString(188, QLatin1Char('r')) + QStringLiteral(".kvd");
    recording = WriteRecording(name, SessionWithAGap());
    ASSERT_EQ(QFileInfo(recording).fileName().size(), 192);
    ASSERT_TRUE(Start({recording}));
    QMenu* file = nullptr;
    for (QAction* action : MainFrame()->m_menuBar.actions())
        if (action->menu() && action->text() == QStringLiteral("&File"))
            file = action->menu();
    ASSERT_NE(file, nullptr);
    // Emitting aboutToShow fills the menu's recent-file entries, as opening it would.
    emit file->aboutToShow();
    QAction* entry = nullptr;
    for (QAction* action : file->actions())
        if (action->text().startsWith(QStringLiteral("&1 ")))
            entry = action;
    ASSERT_NE(entry, nullptr);
    // The status tip keeps the full path, while the entry's text is shortened with "..." and keeps
    // the end of the name.
    EXPECT_EQ(entry->statusTip(), recording);
    EXPECT_TRUE(entry->text().endsWith(QStringLiteral("rrr.kvd"))) << entry->text().toStdString();
    EXPECT_TRUE(entry->text().contains(QStringLiteral("...")));
    // The menu may be no wider than 60 'm' characters in its font.
    EXPECT_LE(file->sizeHint().width(), file->fontMetrics().horizontalAdvance(QString(60, QLatin1Char('m'))));
}

TEST_F(LongNames, MessageBoxWrapsALongPathWholeAndCopiesItAsGiven)
{
    const QString text = QStringLiteral("Error opening /home/engineer/recordings/2015/") + QString(188, QLatin1Char('x'))
                       + QStringLiteral(".kvd");
    CMessageBox box(QMessageBox::Warning, QStringLiteral("Kovelo"), text, QMessageBox::Ok, nullptr);
    box.show();
    ASSERT_NO_FATAL_FAILURE(Settle(&box));
    const QRect available = box.screen()->availableGeometry();
    EXPECT_LE(box.frameGeometry().width(), available.width());
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    // Laid out as the label lays out its text, no line is wider than the label.
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        EXPECT_LE(line.naturalTextWidth(), label->contentsRect().width() + 1) << "line " << lines;
        ++lines;
    }
    layout.endLayout();
    // The path must wrap onto more than one line rather than widen the box.
    EXPECT_GT(lines, 1);
    // The label's text holds zero-width spaces as break points; without them it must equal the
    // given text.
    EXPECT_EQ(QString(label->text()).remove(QChar(0x200B)), text);

    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C copies the text as given, without the zero-width spaces.
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

// Time ticks.

TEST(ChartTicks, AtLeastThreeTimeLabelsAtEveryWidthForShortAndLongSessions)
{
    CSessionChart chart;
    struct Session
    {
        const char* name;
        int seconds;
        int step;
        // Short sessions have a sample each second; the day and 11-day sessions have one every 5
        // s.
        QString label;   // a label at 698 px, whatever the fonts' widths
    };
    const Session sessions[] = {
        {"1 minute", 60, 1, QStringLiteral("10:00:30")},
        {"1 hour", 3600, 1, QStringLiteral("10:30")},
        {"1 day", 86400, 5, QStringLiteral("18:00")},
        {"11 days", 11 * 86400, 5, QStringLiteral("Mar-11")},
    };
    for (const Session& session : sessions) {
        std::vector<SamplePtr> samples;
        const auto start = boost::posix_time::time_from_string("2016-03-07 10:00:00");
        for (int second = 0; second <= session.seconds; second += session.step) {
            const boost::posix_time::ptime time = start + boost::posix_time::seconds(second);
            const auto date = time.date();
            const auto clock = time.time_of_day();
            // Each sample gets its index in the list as its second argument.
            samples.push_back(MakeSample(Date(date.year(), date.month(), date.day(), static_cast<int>(clock.hours()),
                                              static_cast<int>(clock.minutes()), static_cast<int>(clock.seconds())),
                                         static_cast<std::int32_t>(samples.size())));
        }
        chart.SetSamples(samples.begin(), samples.end());
        // The widths are the chart's minimum width, 698 px and 1200 px; ShowWholeSession makes the
        // visible range the whole session at each width.
        for (const int width : {chart.minimumWidth(), 698, 1200}) {
            SCOPED_TRACE(std::string(session.name) + " at " + std::to_string(width) + " px");
            chart.resize(width, 600);
            chart.ShowWholeSession();
            const std::vector<TimeTick> ticks = ChartTimeTicks(chart.size(), chart.VisibleRange(), true);
            EXPECT_GE(ticks.size(), 3u);
            if (width == 698) {
                std::vector<std::string> labels;
                for (const TimeTick& tick : ticks)
                    labels.push_back(tick.label);
                EXPECT_NE(std::find(labels.begin(), labels.end(), session.label.toStdString()), labels.end())
                    << testing::PrintToString(labels);
            }
        }
    }
}

// Cascading session windows.

using Cascade = WindowUse;

TEST_F(Cascade, WindowsOpenedAtTheSamePlaceStepDownByATitleBarAndTheLastClosedIsStored)
{
    recording = WriteRecording(QStringLiteral("session.kvd"), SessionWithAGap());
    ASSERT_TRUE(Start({recording}));
    ASSERT_NO_FATAL_FAILURE(Settle(MainFrame()));
    const QRect available = Available(MainFrame());
    const QPoint stored = available.topLeft() + QPoint(60, 40);
    // The stored place is 60 px right of and 40 px below the available area's corner, with half
    // the screen's height, so three cascaded windows fit.
    ParameterStore::SetInt(SessionWindowKeys.left, stored.x());
    ParameterStore::SetInt(SessionWindowKeys.top, stored.y());
    ParameterStore::SetInt(SessionWindowKeys.height, available.height() / 2);
    std::vector<CSessionFrame*> frames;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(Expand(0));
        ASSERT_NE(frames.back(), nullptr);
        ASSERT_NO_FATAL_FAILURE(Settle(frames.back()));
    }
    // The step is the title bar's height: the gap between the inner and outer top. Where a window
    // has no frame, the style's title bar metric is used.
    const int titleBar = frames[0]->geometry().top() - frames[0]->frameGeometry().top();
    const int step = titleBar > 0 ? titleBar : frames[0]->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Window i opens i steps right of and below the stored place.
        EXPECT_EQ(frames[i]->GetWindowRect().topLeft(), stored + i * QPoint(step, step));
        EXPECT_TRUE(available.contains(frames[i]->GetWindowRect()));
    }
    // Windows are closed as 0, 2, 1, so the last closed is the second window, and its place is
    // stored.
    frames[0]->close();
    frames[2]->close();
    frames[1]->close();
    Flush();
    EXPECT_EQ(QPoint(ParameterStore::GetInt(SessionWindowKeys.left, -1), ParameterStore::GetInt(SessionWindowKeys.top, -1)),
              stored + QPoint(step, step));
}

TEST_F(Cascade, AWindowThatWouldLeaveTheScreenStartsOverAtItsCorner)
{
    recording = WriteRecording(QStringLiteral("session.kvd"), SessionWithAGap());
    ASSERT_TRUE(Start({recording}));
    ASSERT_NO_FATAL_FAILURE(Settle(MainFrame()));
    const QRect available = Available(MainFrame());
    CSessionFrame* first = Expand(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NO_FATAL_FAILURE(Settle(first));
    first->SetWindowSize(first->GetWindowRect().width(), available.height() / 2);
    ASSERT_NO_FATAL_FAILURE(Settle(first));
    // The first window's bottom is put at the bottom of the screen, so a window one step lower
    // would go past it.
    first->move(available.left() + 30, available.bottom() + 1 - first->GetWindowRect().height());
    ASSERT_NO_FATAL_FAILURE(Settle(first));
    CSessionFrame* second = Expand(0);
    ASSERT_NE(second, nullptr);
    ASSERT_NO_FATAL_FAILURE(Settle(second));
    // The second window starts over at the available area's top-left corner.
    EXPECT_EQ(second->GetWindowRect().topLeft(), available.topLeft());
    EXPECT_TRUE(available.contains(second->GetWindowRect()));
}

} // namespace
