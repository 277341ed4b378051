/*
 * Tests the session window's chart pane, its time-range selection and the command-line tool's
 * plot, export, extract and stats commands, using recordings built from synthetic samples. The
 * helpers at the top turn field sets counted in seconds after 10:00:00 into records. ChartWindow
 * writes a recording, starts the app on it and opens a session frame; its accessors reach the
 * view, document, list and chart through the frame's active view. RangeWindow adds a fixed
 * 60-second zoom and drives the chart with synthesized mouse, key and context-menu events.
 * PlotCommand runs the CLI as a separate process, and several window tests expect the CLI to write
 * the same bytes and figures as the window.
 */
#include "tests/support/AppFixture.h"

#include "app/Resource.h"
#include "charts/ChartImage.h"
#include "charts/ChartLayout.h"
#include "framework/WaitCursor.h"
#include "tests/test_recordings.h"
#include "analysis/SampleRange.h"
#include "export/SessionFiles.h"
#include "recording/SummaryBuilder.h"
#include "windows/EventsPane.h"
#include "windows/KoveloView.h"
#include "windows/SessionChartPane.h"
#include "windows/SessionDoc.h"
#include "windows/SessionFrame.h"
#include "windows/SessionView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QToolTip>

#include <cmath>

#include <algorithm>

namespace {

// Builds the fields of a sample taken the given number of seconds after 10:00:00, with minutes as
// seconds / 60. For example, 73 gives At(10, 1, 13) with charge rate 23.
RecordFields At10(int seconds, std::uint32_t oc = 0)
{
    RecordFields f = At(10, seconds / 60, seconds % 60);
    f.ocMask = oc;
    // The charge rate repeats every 50 s, so it differs from second to second within a range.
    // Seconds 20 to 40 give charges 20 to 40 with a mean of 30, which the strip test expects.
    f.chargeRate = seconds % 50;
    return f;
}

// Keeps the order of the fields, so row i of the list is fields[i].
std::vector<SampleRecord> Records(const std::vector<RecordFields>& fields)
{
    std::vector<SampleRecord> records;
    for (const RecordFields& f : fields)
        records.push_back(BuildRecord(f));
    return records;
}

// Four samples from 10:00:00 whose OC masks go 1, 1, 2, 1: three runs when filtered.
std::vector<SampleRecord> FourSamples()
{
    return Records({At10(0, 1), At10(1, 1), At10(2, 2), At10(3, 1)});
}

// 300 samples from 10:00:00, one a second except for a gap of 4 s after 10:00:10.
std::vector<SampleRecord> LongSession()
{
    // Skipping seconds 11 to 13 pushes the last sample to second 302. For any second s of 14 or
    // more, the row is s - 3: 20 is row 17 and 30 is row 27. The OC mask changes from 1 to 2 at
    // second 100, so the samples from 70 to 130 fall into two summaries when filtered.
    std::vector<RecordFields> fields;
    for (int second = 0; fields.size() < 300; ++second)
        if (second <= 10 || second >= 14)
            fields.push_back(At10(second, second < 100 ? 1 : 2));
    return Records(fields);
}

// Gives the chart-axis time of a second after 10:00:00 by building a sample and converting its
// time. The tests compare chart times and ranges with it.
double Seconds(int second)
{
    return ChartSeconds(MakeSample(At10(second))->GetTime());
}

// Fixture with a session window. OpenSession sets recording and frame, and every accessor needs it
// to have run: View() dereferences the cast of the active view without checking it.
class ChartWindow : public AppFixture
{
protected:
    // Opens the recording's first session in a session window.
    void OpenSession(const std::vector<SampleRecord>& records)
    {
        recording = WriteRecording(QStringLiteral("session.kvd"), records);
        // An ASSERT here returns only from this helper. Callers wrap it in ASSERT_NO_FATAL_FAILURE
        // so that the test stops too.
        ASSERT_TRUE(Start({recording}));
        frame = Expand(0);
        ASSERT_NE(frame, nullptr);
        // Waits until the frame is exposed, so that geometry is real before tests read widths or
        // send mouse events to positions.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }

    // The same with the chart shown.
    void OpenWithChart(const std::vector<SampleRecord>& records)
    {
        ASSERT_NO_FATAL_FAILURE(OpenSession(records));
        // The chart command toggles the pane. Flush lets the pane be created and laid out before
        // its pointer is checked.
        ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_CHART));
        Flush();
        ASSERT_NE(View().m_chartPane, nullptr);
    }

    CSessionView& View() const { return *dynamic_cast<CSessionView*>(frame->GetActiveView()); }
    CSessionDoc& Doc() const { return *View().GetDocument(); }
    CSampleListCtrl& List() const { return View().m_sampleList; }
    CSessionChart& Chart() const { return View().m_chartPane->m_chart; }
    // Rounds XOfTime to the nearest pixel at the chart's vertical middle. The point's time can
    // therefore be off by up to half a pixel, which is why tests that need exact seconds zoom in
    // first.
    QPoint PointAt(double time) const
    {
        return QPoint(static_cast<int>(std::lround(Chart().XOfTime(time))), Chart().height() / 2);
    }

    QString recording;
    CSessionFrame* frame = nullptr;
};

TEST_F(ChartWindow, ChartItemShowsAndHidesThePaneBelowTheListAtTheFittedWidth)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession(FourSamples()));
    QAction* chart = frame->CommandAction(ID_SESSION_CHART);
    EXPECT_EQ(chart->statusTip(), QStringLiteral("Show the session as a chart"));
    EXPECT_FALSE(chart->isChecked());
    EXPECT_EQ(View().m_chartPane, nullptr);

    const int width = frame->width();
    // Toggles on, off and on again. The pane stays allocated while hidden, and the frame keeps its
    // width each time.
    for (bool shown : {true, false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        EXPECT_TRUE(frame->ExecuteCommand(ID_SESSION_CHART));
        Flush();
        ASSERT_NE(View().m_chartPane, nullptr);
        EXPECT_EQ(chart->isChecked(), shown);
        EXPECT_EQ(View().m_chartPane->isVisible(), shown);
        EXPECT_EQ(frame->width(), width);
    }
    // After the toggles the pane is shown again. It docks at the bottom and cannot be closed, and
    // the list fills the whole view, so the pane lies below the view.
    CSessionChartPane& pane = *View().m_chartPane;
    EXPECT_EQ(frame->dockWidgetArea(&pane), Qt::BottomDockWidgetArea);
    EXPECT_FALSE(pane.features() & QDockWidget::DockWidgetClosable);
    EXPECT_GE(pane.geometry().top(), View().geometry().bottom());
    EXPECT_EQ(List().geometry(), View().rect());
    EXPECT_EQ(Chart().Data().RowCount(), 4);
    // Every wait cursor taken while the chart was built has been released.
    EXPECT_EQ(WaitCursor::Depth(), 0);
}

TEST_F(ChartWindow, ChartShowsTheCurrentListAndFollowsFilter)
{
    OpenWithChart(FourSamples());
    // Unfiltered, the chart has one point per sample, at the sample's own time.
    EXPECT_FALSE(Chart().Data().summaries);
    EXPECT_EQ(Chart().Data().pointTimes, (std::vector<double>{Seconds(0), Seconds(1), Seconds(2), Seconds(3)}));

    // Zoomed in, the time axis keeps its range over Filter, which spans the same time.
    Chart().SetVisibleRange({Seconds(0), Seconds(0) + MinimumSpan});
    const TimeRange zoomed = Chart().VisibleRange();
    // The first Filter command turns filtering on. The chart then holds the same rows as the
    // refilled list.
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_FILTER));
    EXPECT_TRUE(Chart().Data().summaries);
    EXPECT_EQ(Chart().Data().RowCount(), List().GetItemCount());
    // Summaries of seconds 0-1, 2 and 3, each held until the next one begins.
    EXPECT_EQ(Chart().Data().pointTimes,
              (std::vector<double>{Seconds(0), Seconds(2), Seconds(2), Seconds(3), Seconds(3), Seconds(3)}));
    EXPECT_EQ(Chart().VisibleRange(), zoomed);

    // Hidden, the chart catches up when it is shown again.
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_CHART));
    // While the chart is hidden, this second Filter command turns filtering off. The chart picks
    // this up only when it is shown again on the next line.
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_FILTER));
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_CHART));
    EXPECT_FALSE(Chart().Data().summaries);
    EXPECT_EQ(Chart().Data().RowCount(), 4);
}

TEST_F(ChartWindow, CursorStandsAtTheSampleSelectedInTheList)
{
    OpenWithChart(FourSamples());
    // A cursor row of -1 means no sample is selected.
    EXPECT_EQ(Chart().CursorRow(), -1);
    List().SelectItem(2);
    EXPECT_EQ(Chart().CursorRow(), 2);
    List().SelectItem(-1);
    EXPECT_EQ(Chart().CursorRow(), -1);

    // Filter refills the list, which drops its selection, and the cursor with it.
    List().SelectItem(3);
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_FILTER));
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), -1);
    EXPECT_EQ(Chart().CursorRow(), -1);
    List().SelectItem(1);
    EXPECT_EQ(Chart().CursorRow(), 1);
}

TEST_F(ChartWindow, HoverShowsTheTimeAndValuesOfTheEntryAtOrBefore)
{
    OpenWithChart(FourSamples());
    Chart().SetVisibleRange({Seconds(0), Seconds(3)});
    // Sent to the chart itself: a move without buttons would go through the cursor otherwise.
    const auto hover = [this](double time) {
        const QPoint point = PointAt(time);
        QMouseEvent move(QEvent::MouseMove, point, Chart().mapToGlobal(point), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(&Chart(), &move);
        return QToolTip::text();
    };
    // Half a second after 10:00:02 lies between samples, so the tooltip shows the sample at
    // 10:00:02, whose charge rate is 2 % 50.
    EXPECT_EQ(hover(Seconds(2) + 0.5), QStringLiteral("2016-Mar-07 10:00:02\nTemperature 25.00 \u00B0C\nStack 33.0\n"
                                                       "Charge rate 2\nOC B\nODC -"));
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_FILTER));
    // Filtered, 1.5 s falls inside the first summary, which covers seconds 0 and 1 and so begins
    // at 10:00:00.
    EXPECT_TRUE(hover(Seconds(1) + 0.5).startsWith(QStringLiteral("2016-Mar-07 10:00:00\nSummarizes 2 samples\n")));
}

TEST_F(ChartWindow, ClickSelectsAndShowsTheSampleAtOrBeforeTheTime)
{
    OpenWithChart(LongSession());
    ASSERT_EQ(List().GetItemCount(), 300);
    // Zooms to 60 s so that the fractions of a second below land on distinct pixels.
    Chart().SetVisibleRange({Seconds(0), Seconds(60)});
    struct Case
    {
        const char* name;
        double time;
        int row;
    };
    // Rows follow the gap: 10:00:13.5 falls back to 10:00:10 at row 10, and 10:00:14 is row 11
    // because three seconds are missing.
    const Case cases[] = {
        {"just after a sample", Seconds(5) + 0.2, 5},
        {"between two samples", Seconds(7) + 0.5, 7},
        {"in the gap after 10:00:10", Seconds(13) + 0.5, 10},
        {"just after the first sample after the gap", Seconds(14) + 0.2, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(&Chart(), Qt::LeftButton, {}, PointAt(c.time));
        EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), c.row);
        EXPECT_EQ(Chart().CursorRow(), c.row);
    }

    // The last sample lies far below the list's first page: the list scrolls to it.
    Chart().ShowWholeSession();
    // Data().last is the time of the last sample, so the click selects row 299.
    QTest::mouseClick(&Chart(), Qt::LeftButton, {}, PointAt(Chart().Data().last));
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), 299);
    // The row's rectangle is in viewport coordinates, so it meets the viewport only if the list
    // has scrolled to it.
    const QRect row = List().visualRect(List().model()->index(299, 1));
    EXPECT_TRUE(List().viewport()->rect().intersects(row));
}

TEST_F(ChartWindow, WheelZoomsDragPansShiftDragZoomsToTheBandDoubleClickShowsAll)
{
    OpenWithChart(LongSession());
    const TimeRange whole = Chart().VisibleRange();
    // With no zoom, the visible range spans exactly from the first sample to the last.
    EXPECT_EQ(whole, (TimeRange{Chart().Data().first, Chart().Data().last}));

    // One notch up at 10:01:00 shows 80 % of the range, keeping 10:01:00 under the mouse.
    const QPoint anchor = PointAt(Seconds(60));
    const double anchorTime = Chart().TimeAtX(anchor.x());
    // A y angle delta of 120 is one wheel notch up.
    QWheelEvent wheel(anchor, Chart().mapToGlobal(anchor), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&Chart(), &wheel);
    EXPECT_NEAR(Chart().VisibleRange().Span(), whole.Span() * 0.8, 1e-6);
    EXPECT_NEAR(Chart().TimeAtX(anchor.x()), anchorTime, 1e-6);

    // Dragging 100 pixels to the left moves the range later by 100 pixels' worth of time.
    const TimeRange before = Chart().VisibleRange();
    // Seconds per pixel: the range's span divided by its width in pixels.
    const double pixel = before.Span() / (Chart().XOfTime(before.to) - Chart().XOfTime(before.from));
    QTest::mousePress(&Chart(), Qt::LeftButton, {}, anchor);
    QTest::mouseMove(&Chart(), anchor - QPoint(50, 0));
    QTest::mouseMove(&Chart(), anchor - QPoint(100, 0));
    QTest::mouseRelease(&Chart(), Qt::LeftButton, {}, anchor - QPoint(100, 0));
    // Dragging left moves later times into view, so from grows by 100 pixels of time while the
    // span stays the same.
    EXPECT_NEAR(Chart().VisibleRange().from, before.from + 100 * pixel, 1e-6);
    EXPECT_NEAR(Chart().VisibleRange().Span(), before.Span(), 1e-6);
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), -1) << "a drag is no click";

    // A band from 10:00:20 to 10:00:40 becomes the range.
    const QPoint start = PointAt(Seconds(20));
    const QPoint end = PointAt(Seconds(40));
    const double bandFrom = Chart().TimeAtX(start.x());
    const double bandTo = Chart().TimeAtX(end.x());
    // Shift turns the drag into a zoom band. The expected ends come from TimeAtX of the rounded
    // pixels, not from the exact seconds.
    QTest::mousePress(&Chart(), Qt::LeftButton, Qt::ShiftModifier, start);
    QTest::mouseMove(&Chart(), end);
    QTest::mouseRelease(&Chart(), Qt::LeftButton, Qt::ShiftModifier, end);
    EXPECT_NEAR(Chart().VisibleRange().from, bandFrom, 1e-6);
    EXPECT_NEAR(Chart().VisibleRange().to, bandTo, 1e-6);

    // A double-click returns to the whole range measured before any zoom.
    QTest::mouseDClick(&Chart(), Qt::LeftButton, {}, start);
    EXPECT_EQ(Chart().VisibleRange(), whole);
}

// Ranges of LongSession: Ctrl+drag, edges, clearing, the strip, the context menu, the events
// pane, the list and the two range files.
class RangeWindow : public ChartWindow
{
protected:
    void SetUp() override
    {
        ChartWindow::SetUp();
        // Every RangeWindow test starts with this session open and the chart shown.
        ASSERT_NO_FATAL_FAILURE(OpenWithChart(LongSession()));
        // A tenth of a second a pixel or finer, so that the points below land on their seconds.
        Chart().SetVisibleRange({Seconds(0), Seconds(60)});
    }

    // The selection's ends as seconds after 10:00:00; {-1, -1} for none.
    std::pair<int, int> Ends() const
    {
        // The cast truncates toward zero. Ends snap to sample times, which lie on whole seconds,
        // so the values come out as whole seconds.
        const auto& selection = Chart().Selection();
        if (!selection)
            return {-1, -1};
        return {static_cast<int>(selection->Times().from - Seconds(0)), static_cast<int>(selection->Times().to - Seconds(0))};
    }

    // Two moves, one halfway and one at the end, give the chart motion to track before the
    // release. Flush lets the resulting updates settle.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(&Chart(), Qt::LeftButton, modifiers, from);
        QTest::mouseMove(&Chart(), (from + to) / 2);
        QTest::mouseMove(&Chart(), to);
        QTest::mouseRelease(&Chart(), Qt::LeftButton, modifiers, to);
        Flush();
    }

    QStringList MenuTexts()
    {
        // Opens the chart's context menu at (10, 10) and looks for the menu among the chart's
        // children. With no menu, the list comes back empty.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), Chart().mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&Chart(), &event);
        QMenu* menu = Chart().findChild<QMenu*>();
        QStringList texts;
        if (!menu)
            return texts;
        // Separators are left out, so the list holds only command texts.
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        menu->close();
        Flush();
        return texts;
    }

    void Trigger(const QString& text)
    {
        // Opens the context menu the same way as MenuTexts, then triggers the action whose text
        // matches exactly. The test fails if no action matches.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), Chart().mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&Chart(), &event);
        QMenu* menu = Chart().findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        const auto action = std::find_if(actions.begin(), actions.end(), [&](QAction* a) { return a->text() == text; });
        ASSERT_NE(action, actions.end()) << text.toStdString();
        (*action)->trigger();
        menu->close();
        Flush();
    }

    // The session's samples from second to second, as SamplesInRange keeps them.
    std::vector<SamplePtr> SamplesBetween(int from, int to) const
    {
        // Expected samples for a range of seconds, taken from the document's samples by the same
        // SamplesInRange call that the ranges use.
        return SamplesInRange(Doc().m_samples.begin(), Doc().m_samples.end(), MakeSample(At10(from))->GetTime(),
                              MakeSample(At10(to))->GetTime());
    }
};

TEST_F(RangeWindow, CtrlDragSelectsARangeSnappedToSamplesAndAPlainDragStillPans)
{
    EXPECT_FALSE(Chart().Selection());
    // From inside the gap after 10:00:10 to half a second after 10:00:40, right to left.
    Drag(PointAt(Seconds(40) + 0.5), PointAt(Seconds(12)), Qt::ControlModifier);
    EXPECT_EQ(Ends(), std::make_pair(14, 40));
    EXPECT_EQ(Chart().Selection()->Samples().size(), 27u);
    EXPECT_EQ(Chart().VisibleRange(), (TimeRange{Seconds(0), Seconds(60)}));

    // A plain drag pans and keeps the range.
    Drag(PointAt(Seconds(50)), PointAt(Seconds(45)));
    EXPECT_GT(Chart().VisibleRange().from, Seconds(0));
    EXPECT_EQ(Ends(), std::make_pair(14, 40));

    // A Ctrl+drag over no sample leaves no range.
    Chart().SetVisibleRange({Seconds(0), Seconds(60)});
    // From 11.2 to 13.8 lies wholly in the gap, so no sample is inside and no range is set.
    Drag(PointAt(Seconds(11) + 0.2), PointAt(Seconds(13) + 0.8), Qt::ControlModifier);
    EXPECT_FALSE(Chart().Selection());
}

TEST_F(RangeWindow, EdgesDragWithAResizeCursorNearThem)
{
    Chart().SelectRange(Seconds(20), Seconds(40));
    Flush();
    const auto hover = [this](QPoint point) {
        QMouseEvent move(QEvent::MouseMove, point, Chart().mapToGlobal(point), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(&Chart(), &move);
        return Chart().cursor().shape();
    };
    // Within 2 pixels of either edge the cursor is a resize cursor. In the middle it stays an
    // arrow.
    EXPECT_EQ(hover(PointAt(Seconds(40)) + QPoint(2, 0)), Qt::SizeHorCursor);
    EXPECT_EQ(hover(PointAt(Seconds(30))), Qt::ArrowCursor);
    EXPECT_EQ(hover(PointAt(Seconds(20)) - QPoint(2, 0)), Qt::SizeHorCursor);

    struct Case
    {
        int edge;
        double to;
        std::pair<int, int> ends;
    };
    // Each case starts from the previous result. 50.5 snaps back to 50, and 5.5 snaps forward to
    // 6. In the third case the end at 50 is dragged to 2.5, past the start at 6: the ends swap,
    // 2.5 snaps to 3 and the old start becomes the end.
    const Case cases[] = {
        {40, 50.5, {20, 50}},   // the end moves on
        {20, 5.5, {6, 50}},     // the start moves back
        {50, 2.5, {3, 6}},      // the end dragged past the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        Drag(PointAt(Seconds(c.edge)), PointAt(Seconds(0) + c.to));
        EXPECT_EQ(Ends(), c.ends);
        EXPECT_EQ(Chart().VisibleRange(), (TimeRange{Seconds(0), Seconds(60)}));
    }
}

TEST_F(RangeWindow, EscapeOrAClickOutsideClearsTheRangeAndAClickInsideKeepsIt)
{
    Chart().SelectRange(Seconds(20), Seconds(40));
    // A click inside the range selects the sample at 10:00:30 in the list but keeps the range.
    QTest::mouseClick(&Chart(), Qt::LeftButton, {}, PointAt(Seconds(30)));
    EXPECT_EQ(Ends(), std::make_pair(20, 40));
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), 27);   // 10:00:30, after the gap of three
    // A click at 10:00:50 is outside 20 to 40 and clears the range.
    QTest::mouseClick(&Chart(), Qt::LeftButton, {}, PointAt(Seconds(50)));
    EXPECT_FALSE(Chart().Selection());

    Chart().SelectRange(Seconds(20), Seconds(40));
    // The chart needs focus to receive the Escape key.
    Chart().setFocus();
    QTest::keyClick(&Chart(), Qt::Key_Escape);
    EXPECT_FALSE(Chart().Selection());
}

TEST_F(RangeWindow, StripShowsTheRangesFiguresAndAHintWithoutOne)
{
    // The strip is the line under the legend; the plots start below it.
    const ChartLayout layout = LayOutChart(Chart().size(), true);
    EXPECT_GT(layout.strip.height(), 0);
    EXPECT_LT(layout.strip.bottom(), layout.plots[0].top());
    EXPECT_GT(layout.strip.top(), layout.legend.bottom());

    const auto stripImage = [this, &layout] {
        return Chart().grab().toImage().copy(layout.strip);
    };
    // The strip with no range shows the hint. Setting a range must change these pixels, and
    // clearing it must restore them exactly.
    const QImage hint = stripImage();
    Chart().SelectRange(Seconds(20), Seconds(40));
    // Seconds 20 to 40 contain no gap, so all 21 samples are present, spanning 0:00:20.
    // Temperature and stack are the same in every sample, so minimum, mean and maximum are equal.
    EXPECT_EQ(SelectionText(*Chart().Selection()).toStdString(),
              std::string("2016-Mar-07 10:00:20 - 2016-Mar-07 10:00:40   21 samples   0:00:20   "
                             "Temp 25.00 / 25.00 / 25.00 \u00B0C   Stack 33.0 / 33.0 / 33.0   Charge 20 / 30.0 / 40"));
    EXPECT_NE(stripImage(), hint);
    Chart().ClearRange();
    EXPECT_EQ(stripImage(), hint);
}

TEST_F(RangeWindow, ContextMenuOffersTheRangeCommandsOnlyWhileARangeIsSet)
{
    const QStringList plain{QStringLiteral("Save as PNG...")};
    // Without a range, Save as PNG is the only command.
    EXPECT_EQ(MenuTexts(), plain);
    Chart().SelectRange(Seconds(20), Seconds(40));
    EXPECT_EQ(MenuTexts(), (QStringList{QStringLiteral("Zoom to Range"), QStringLiteral("Export Range..."),
                                        QStringLiteral("Extract Range..."), QStringLiteral("Clear Range"),
                                        QStringLiteral("Save as PNG...")}));
    Trigger(QStringLiteral("Zoom to Range"));
    EXPECT_EQ(Chart().VisibleRange(), (TimeRange{Seconds(20), Seconds(40)}));
    Trigger(QStringLiteral("Clear Range"));
    EXPECT_FALSE(Chart().Selection());
    EXPECT_EQ(MenuTexts(), plain);
}

TEST_F(RangeWindow, EventsPaneListsTheRangesEventsUnderItsTitle)
{
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_EVENTS));
    CEventsPane& pane = *View().m_eventsPane;
    EXPECT_EQ(pane.windowTitle(), QStringLiteral("Events"));
    // With no range, the pane lists two events.
    EXPECT_EQ(pane.m_model.rowCount(), 2);

    // The half seconds snap to the samples at 10:00:50 and 10:02:30, which the title shows. The
    // second event is set at second 100, where the OC mask changes, and is still open.
    Chart().SelectRange(Seconds(50) - 0.5, Seconds(150) + 0.5);
    EXPECT_EQ(pane.windowTitle(), QStringLiteral("Events between 2016-Mar-07 10:00:50 and 2016-Mar-07 10:02:30"));
    ASSERT_EQ(pane.m_model.Events().size(), 2u);
    EXPECT_EQ(pane.m_model.Events()[0].setTime, MakeSample(At10(50))->GetTime());   // cell A, set before, from the range's start
    EXPECT_EQ(pane.m_model.Events()[1].setTime, MakeSample(At10(100))->GetTime());
    EXPECT_TRUE(pane.m_model.Events()[1].Open());

    // Between 20 and 40 only one event applies, and it is open.
    Chart().SelectRange(Seconds(20), Seconds(40));
    ASSERT_EQ(pane.m_model.Events().size(), 1u);
    EXPECT_TRUE(pane.m_model.Events()[0].Open());

    // Clearing the range restores the plain title and all the events.
    Chart().ClearRange();
    EXPECT_EQ(pane.windowTitle(), QStringLiteral("Events"));
    EXPECT_EQ(pane.m_model.rowCount(), 2);
}

TEST_F(RangeWindow, SettingARangeSelectsTheEntryHoldingItsFirstSample)
{
    Chart().SelectRange(Seconds(20), Seconds(40));
    // Setting a range also selects the list row of its first sample.
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), 17);   // 10:00:20, after the gap of three
    ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_FILTER));
    Chart().SelectRange(Seconds(150), Seconds(160));
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), 1);   // the summary of the OC B samples
    // The range keeps its sample times even though the filtered list shows summaries.
    EXPECT_EQ(Ends(), std::make_pair(150, 160));
}

TEST_F(RangeWindow, ExportAndExtractRangeWriteTheRangeThroughTheSaveDialog)
{
    Chart().SelectRange(Seconds(70), Seconds(130));
    // No sample is missing between 70 and 130, so the range holds 61.
    const std::vector<SamplePtr> samples = SamplesBetween(70, 130);
    ASSERT_EQ(samples.size(), 61u);
    // Writes the entries with the given writer to a scratch file and returns its bytes, as the
    // expected content for a command.
    const auto expected = [this](WriteOutcome (*write)(const std::string&, SampleIterator, SampleIterator),
                                 const std::vector<SamplePtr>& entries) {
        const QString path = Path(QStringLiteral("expected"));
        EXPECT_EQ(write(path.toStdString(), entries.begin(), entries.end()), WriteOutcome::Written);
        return ReadFile(path);
    };

    struct Case
    {
        const char* command;
        bool filtered;
        const char* defaultName;
        QByteArray bytes;
    };
    // Filtered, Export writes summaries, while Extract writes the raw samples either way. The
    // filter is switched only when its state differs, so the cases run in the order off, on, off,
    // on.
    const Case cases[] = {
        {"Export Range...", false, "2016-0307-1001.csv", expected(WriteCsvFile, samples)},
        {"Export Range...", true, "2016-0307-1001.csv", expected(WriteCsvFile, BuildSummaries(samples))},
        {"Extract Range...", false, "Extract 2016-0307-1001.kvd", expected(WriteRecordingFile, samples)},
        {"Extract Range...", true, "Extract 2016-0307-1001.kvd", expected(WriteRecordingFile, samples)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.filtered ? " filtered" : ""));
        if (Doc().IsFiltered() != c.filtered) {
            ASSERT_TRUE(frame->ExecuteCommand(ID_SESSION_FILTER));
        }
        const QString target = Path(QString::fromLatin1(c.defaultName));
        QFile::remove(target);
        // Queues the target as the next save dialog's answer. The saveRequests list is cleared so
        // that exactly one request can be counted.
        ui.fileAnswers.push_back(target);
        ui.saveRequests.clear();
        Trigger(QString::fromLatin1(c.command));
        ASSERT_EQ(ui.saveRequests.size(), 1u);
        EXPECT_EQ(ui.saveRequests.back().defaultName, QString::fromLatin1(c.defaultName));
        EXPECT_EQ(ReadFile(target), c.bytes);

        // kovelo-cli writes the same bytes for the same range.
        QStringList arguments = {QString::fromLatin1(c.command).startsWith(QLatin1String("Export"))
                                     ? QStringLiteral("export") : QStringLiteral("extract"),
                                 recording, QStringLiteral("1"), QStringLiteral("--from"),
                                 QStringLiteral("2016-03-07 10:01:10"), QStringLiteral("--to"),
                                 QStringLiteral("2016-03-07T10:02:10"), QStringLiteral("-o"), Path(QStringLiteral("cli"))};
        if (c.filtered && arguments.front() == QStringLiteral("export"))
            arguments << QStringLiteral("--filter");
        QFile::remove(Path(QStringLiteral("cli")));
        // QProcess::execute returns the tool's exit code. 0 means success.
        EXPECT_EQ(QProcess::execute(QStringLiteral(KOVELO_CLI), arguments), 0);
        EXPECT_EQ(ReadFile(Path(QStringLiteral("cli"))), c.bytes);
    }
    // The mask changes at second 100, so the 61 samples form two summaries.
    EXPECT_EQ(BuildSummaries(samples).size(), 2u);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(WaitCursor::Depth(), 0);

    // The strip's statistics are kovelo-cli's for the same range.
    QProcess stats;
    stats.start(QStringLiteral(KOVELO_CLI), {QStringLiteral("stats"), recording, QStringLiteral("1"), QStringLiteral("--from"),
                                             QStringLiteral("2016-Mar-07 10:01:10"), QStringLiteral("--to"),
                                             QStringLiteral("2016-Mar-07 10:02:10")});
    ASSERT_TRUE(stats.waitForFinished(10000));
    // Takes the second line of standard output, split on tabs. If that line is missing, value(1)
    // gives an empty string, and the column-count check fails instead of an index going out of
    // range.
    const QStringList row = QString::fromUtf8(stats.readAllStandardOutput()).split(QLatin1Char('\n')).value(1).split(QLatin1Char('\t'));
    ASSERT_GE(row.size(), 19);
    const SessionStatistics& strip = Chart().Selection()->statistics;
    // Compares the strip's figures, column by column, with the tool's figures for the same range.
    EXPECT_EQ(QString::number(strip.samples), row[3]);
    EXPECT_EQ(QString::number(strip.durationSeconds), row[4]);
    EXPECT_EQ(strip.temperature.mean, row[6].toDouble());
    EXPECT_EQ(strip.stack.mean, row[9].toDouble());
    EXPECT_EQ(strip.chargeRate.mean, row[12].toDouble());
}

TEST_F(ChartWindow, SaveAsPngWritesTheChartThroughTheSaveDialog)
{
    OpenWithChart(FourSamples());
    const auto triggerSave = [this] {
        // Without a range, the menu has only Save as PNG, which this lambda checks and triggers.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), Chart().mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&Chart(), &event);
        QMenu* menu = Chart().findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Save as PNG..."));
        menu->actions().front()->trigger();
        menu->close();
        Flush();
    };

    const QString path = Path(QStringLiteral("chart.png"));
    // The answer has no extension, yet the file is expected at chart.png, with the chart's own
    // size.
    ui.fileAnswers.push_back(Path(QStringLiteral("chart")));
    triggerSave();
    ASSERT_EQ(ui.saveRequests.size(), 1u);
    EXPECT_EQ(ui.saveRequests.back().defaultName, QStringLiteral("2016-0307-1000.png"));
    EXPECT_EQ(ui.saveRequests.back().filters, (QStringList{QStringLiteral("PNG (*.png)"), QStringLiteral("All (*.*)")}));
    const QImage image(path);
    EXPECT_EQ(image.size(), Chart().size());
    EXPECT_TRUE(ui.messages.empty());

    // A folder that does not exist takes no file; the user is told.
    const QString nowhere = Path(QStringLiteral("missing/chart.png"));
    ui.fileAnswers.push_back(nowhere);
    triggerSave();
    EXPECT_EQ(ui.MessageTexts(), QStringList{QStringLiteral("Error opening ") + nowhere});
    EXPECT_FALSE(QFile::exists(nowhere));

    // Cancelling writes nothing.
    const QByteArray written = ReadFile(path);
    // No answer is queued, so the dialog is treated as cancelled: the file keeps its bytes and no
    // second message appears.
    triggerSave();
    EXPECT_EQ(ReadFile(path), written);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(WaitCursor::Depth(), 0);
}

class PlotCommand : public AppFixture
{
protected:
    // Runs kovelo-cli with the arguments; its exit code, standard error in errors.
    int Run(const QStringList& arguments)
    {
        // Waits up to 60 s with EXPECT rather than ASSERT, so the exit code and standard error are
        // still read after a timeout.
        QProcess cli;
        cli.start(QStringLiteral(KOVELO_CLI), arguments);
        EXPECT_TRUE(cli.waitForFinished(60000));
        errors = QString::fromUtf8(cli.readAllStandardError());
        return cli.exitCode();
    }

    QString errors;
};

TEST_F(PlotCommand, WritesAPngOfTheRequestedSize)
{
    const QString recording = WriteRecording(QStringLiteral("session.kvd"), LongSession());
    const QString out = Path(QStringLiteral("plot.png"));
    struct Case
    {
        QStringList options;
        QSize size;
    };
    // Without --size the image is 1200 by 800. --filter can be combined with a size.
    const Case cases[] = {
        {{QStringLiteral("--size"), QStringLiteral("640x480")}, QSize(640, 480)},
        {{QStringLiteral("--filter"), QStringLiteral("--size"), QStringLiteral("300x2000")}, QSize(300, 2000)},
        {{}, QSize(1200, 800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        QFile::remove(out);
        EXPECT_EQ(Run(QStringList{QStringLiteral("plot"), recording, QStringLiteral("1"), QStringLiteral("-o"), out}
                      + c.options),
                  0)
            << errors.toStdString();
        EXPECT_EQ(QImage(out).size(), c.size);
    }
}

TEST_F(PlotCommand, RefusesWrongArgumentsAndUnwritableTargets)
{
    const QString recording = WriteRecording(QStringLiteral("session.kvd"), FourSamples());
    const QString out = Path(QStringLiteral("plot.png"));
    struct Case
    {
        QStringList arguments;
        QString error;
    };
    // Each case must exit with code 2 and leave no output file. For session 2 the expected text is
    // empty, which any output contains, so only the exit code and the missing file are checked
    // there.
    const Case cases[] = {
        {{QStringLiteral("plot"), recording, QStringLiteral("1")}, QStringLiteral("kovelo-cli: -o is required")},
        {{QStringLiteral("plot"), recording, QStringLiteral("1"), QStringLiteral("-o"), out, QStringLiteral("--size"),
          QStringLiteral("640")},
         QStringLiteral("kovelo-cli: --size takes WIDTHxHEIGHT")},
        {{QStringLiteral("plot"), recording, QStringLiteral("1"), QStringLiteral("-o"), out, QStringLiteral("--size"),
          QStringLiteral("20x20")},
         QStringLiteral("kovelo-cli: --size takes WIDTHxHEIGHT")},
        {{QStringLiteral("plot"), recording, QStringLiteral("1"), QStringLiteral("-o"), out, QStringLiteral("--size")},
         QStringLiteral("kovelo-cli: --size: 1 required WxH missing")},
        {{QStringLiteral("plot"), recording, QStringLiteral("2"), QStringLiteral("-o"), out}, QString()},
        {{QStringLiteral("plot"), recording, QStringLiteral("1"), QStringLiteral("-o"), Path(QStringLiteral("no/plot.png"))},
         QStringLiteral("kovelo-cli: Error opening ") + Path(QStringLiteral("no/plot.png"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(Run(c.arguments), 2);
        EXPECT_TRUE(errors.contains(c.error)) << errors.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

} // namespace

// The last time label of the axis keeps clear of the chart's right edge at any width.
// A range over a gap: its strip tells the gap's seconds after the other figures.
TEST(ChartSelection, StripTellsAGap)
{
    // The first two samples are an hour apart, and the last two are one second apart.
    const std::vector<SamplePtr> gapped = {MakeSample(At(10, 0, 0), 0), MakeSample(At(11, 0, 0), 1),
                                           MakeSample(At(11, 0, 1), 2)};
    SessionSamples session;
    session.Set(gapped.begin(), gapped.end());
    // A selection from the first sample to the last spans the hour's gap, which the statistics and
    // the end of the text report.
    const std::optional<SampleSelection> all = session.Select(ChartSeconds(gapped[0]->GetTime()), ChartSeconds(gapped[2]->GetTime()));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->statistics.gapSeconds, 3600);
    EXPECT_TRUE(SelectionText(*all).endsWith(QStringLiteral("   Gap 1:00:00"))) << SelectionText(*all).toStdString();
    // Starting at the second sample leaves out the gap, so the text does not mention one.
    const std::optional<SampleSelection> plain = session.Select(ChartSeconds(gapped[1]->GetTime()), ChartSeconds(gapped[2]->GetTime()));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(SelectionText(*plain).contains(QStringLiteral("Gap")));
}

TEST(ChartImage, TimeLabelsStayInsideTheChart)
{
    std::vector<SamplePtr> samples;
    // One sample a second from 08:04:19, whose minute grows every 60 samples.
    for (int i = 0; i < 2517; ++i)
        samples.push_back(MakeSample(At(8, 4 + (i + 19) / 60, (i + 19) % 60), i));
    const ChartData data = BuildChartData(samples.begin(), samples.end());
    // At each width, the two rightmost pixel columns of every row of the time axis must stay
    // white, so no label reaches the right edge.
    for (const int width : {700, 698, 640, 520, 460, 400}) {
        SCOPED_TRACE(width);
        const QSize size(width, 340);
        const QImage image = RenderChart(data, {WholeRange(data.first, data.last), std::nullopt}, size);
        const QRect axis = LayOutChart(size).timeAxis;
        // The bottom is limited to the image's last row, so pixel() stays inside the image.
        for (int y = axis.top(); y <= std::min(axis.bottom(), size.height() - 1); ++y)
            for (int x = width - 2; x < width; ++x)
                ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
    }
}

// An outlined run changes only the pixels around its cell's row, from its start to its end,
// in its own map; one outside the shown range changes nothing.
TEST(ChartImage, HighlightOutlinesTheRunInItsCellsRow)
{
    std::vector<SamplePtr> samples;
    // 120 samples, one a second from 09:00:00. Only the first 60 seconds are shown.
    for (int i = 0; i < 120; ++i)
        samples.push_back(MakeSample(At(9, i / 60, i % 60), i));
    const ChartData data = BuildChartData(samples.begin(), samples.end());
    const QSize size(640, 480);
    const TimeRange shown{data.first, data.first + 60};
    const ChartLayout layout = LayOutChart(size);
    // The chart drawn without a highlight, as the baseline for finding the changed pixels.
    const QImage plain = RenderChart(data, {shown}, size);
    struct Case
    {
        CellHighlight run;
        bool drawn;
    };
    const Case cases[] = {
        {{ODCMap, 3, data.first + 10, data.first + 20}, true},
        {{OCMap, 19, data.first + 40, data.first + 90}, true},   // cut at the block's right edge
        {{OCMap, 0, data.first + 70, data.first + 80}, false},   // after the shown range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.run.map << " " << c.run.cell);
        const QImage image = RenderChart(data, {shown, std::nullopt, c.run}, size);
        // Grows a rectangle around every pixel that differs from the baseline. It stays null if
        // none differ.
        QRect changed;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (image.pixel(x, y) != plain.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        if (!c.drawn) {
            EXPECT_TRUE(changed.isNull());
            continue;
        }
        const QRect block = layout.cellMaps[c.run.map];
        const int rowTop = block.top() + c.run.cell * layout.cellRowHeight;
        // The outline may start one pixel to either side of the start's x, and must end between
        // one pixel before the end's rounded-up x plus one and that x, cut at the block's right
        // edge.
        const int left = static_cast<int>(std::floor(layout.X(shown, c.run.start)));
        const int right = std::min(static_cast<int>(std::ceil(layout.X(shown, c.run.end))) + 1, block.right());
        EXPECT_GE(changed.left(), left - 1);
        EXPECT_LE(changed.left(), left + 1);
        EXPECT_GE(changed.right(), right - 1);
        EXPECT_LE(changed.right(), right);
        // Vertically, the change must stay within 2 pixels of the cell's row.
        EXPECT_GE(changed.top(), rowTop - 2);
        EXPECT_LE(changed.bottom(), rowTop + layout.cellRowHeight + 2);
    }
}
