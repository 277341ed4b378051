/*
 * Tests the session window, a separate top-level frame that the main window's session list opens
 * for one session. Each test writes a two-session recording and starts the application through
 * AppFixture. Expand then opens a frame whose CSessionDoc holds its own copy of that session's
 * samples, shown by a CSessionView's sample list. The tests cover the frame's caption, menu bar,
 * status prompt and stored placement, the filter command, double clicks in the session list and
 * what a failed open leaves behind. They also check that the session-document template and wait
 * cursor end up empty after every path.
 */
#include "tests/support/AppFixture.h"

#include "app/Resource.h"
#include "framework/WaitCursor.h"
#include "settings/ParameterStore.h"
#include "tests/test_recordings.h"
#include "windows/KoveloView.h"
#include "windows/MainFrame.h"
#include "windows/SessionDoc.h"
#include "windows/SessionFrame.h"
#include "windows/SessionView.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolBar>

#include <boost/make_shared.hpp>

#include <climits>
#include <functional>

namespace {

// Takes the record by value and returns it with both masks replaced, so the mask changes can be
// written inline.
RecordFields WithMasks(RecordFields f, std::uint32_t oc, std::uint32_t odc)
{
    f.ocMask = oc;
    f.odcMask = odc;
    return f;
}

// Two sessions: four samples from 10:00:00 whose masks go (1,1), (1,1), (2,1), (1,1), and
// three samples from 11:00:00.
std::vector<SampleRecord> TwoSessions()
{
    // The one-hour gap between 10:00:03 and 11:00:00 splits the records into two sessions, of four
    // and three samples.
    const std::vector<RecordFields> fields = {
        WithMasks(At(10, 0, 0), 1, 1), WithMasks(At(10, 0, 1), 1, 1),
        WithMasks(At(10, 0, 2), 2, 1), WithMasks(At(10, 0, 3), 1, 1),
        At(11, 0, 0), At(11, 0, 1), At(11, 0, 2),
    };
    std::vector<SampleRecord> records;
    for (const RecordFields& f : fields)
        records.push_back(BuildRecord(f));
    return records;
}

// The caption is the session's first and last times after " - "; the document title it follows is
// empty.
const QString FirstCaption = QStringLiteral(" - 2016-Mar-07 10:00:00 - 2016-Mar-07 10:00:03");
const QString SecondCaption = QStringLiteral(" - 2016-Mar-07 11:00:00 - 2016-Mar-07 11:00:02");

class SessionWindow : public AppFixture
{
protected:
    void StartWithTwoSessions()
    {
        // The recording's path is kept so a test can change the file on disk after starting.
        recording = WriteRecording(QStringLiteral("two.kvd"), TwoSessions());
        ASSERT_TRUE(Start({recording}));
        ASSERT_EQ(List().GetItemCount(), 2);
    }

    CSessionListCtrl& List() const { return MainView()->m_sessionList; }
    CMultiDocTemplate& SessionTemplate() const { return *MainView()->m_pSessionTemplate; }

    // This assumes the active view of a session frame is always a CSessionView; the dynamic_cast
    // is not checked.
    static CSessionView& ViewOf(CSessionFrame* frame) { return *dynamic_cast<CSessionView*>(frame->GetActiveView()); }
    static CSessionDoc& DocOf(CSessionFrame* frame) { return *ViewOf(frame).GetDocument(); }
    static CSampleListCtrl& SamplesOf(CSessionFrame* frame) { return ViewOf(frame).m_sampleList; }

    QString recording;
};

TEST_F(SessionWindow, ExpandOpensAWindowTitledWithTheSessionsTimesListingItsSamples)
{
    StartWithTwoSessions();
    CSessionFrame* frame = Expand(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->parentWidget(), nullptr);
    EXPECT_EQ(frame->windowTitle(), FirstCaption);
    // The frame starts with no parent, so it is a top-level window, and the caption carries only
    // the times.
    EXPECT_EQ(DocOf(frame).GetTitle(), QString());
    EXPECT_EQ(DocOf(frame).GetSession(), List().GetSelectedSession());
    ASSERT_EQ(SamplesOf(frame).GetItemCount(), 4);
    EXPECT_EQ(SamplesOf(frame).GetItemText(3, 1), QStringLiteral("2016-Mar-07 10:00:03"));
    EXPECT_EQ(SessionTemplate().GetDocuments(), std::vector<CDocument*>{&DocOf(frame)});
    // Depth 0 shows every wait cursor taken during the open was released again.
    EXPECT_EQ(WaitCursor::Depth(), 0);
    EXPECT_TRUE(ui.messages.empty());
}

// Clicking a command on the menu bar shows its prompt; leaving the bar brings back the idle text.
TEST_F(SessionWindow, PromptOfAClickedMenuBarCommandGoesWhenThePointerLeaves)
{
    StartWithTwoSessions();
    CSessionFrame* frame = Expand(0);
    ASSERT_NE(frame, nullptr);
    QAction* filter = nullptr;
    for (QAction* action : frame->m_menuBar.actions())
        if (action->text() == QStringLiteral("Filter"))
            filter = action;
    ASSERT_NE(filter, nullptr);
    const QPoint on = frame->m_menuBar.actionGeometry(filter).center();
    // The pointer is moved over the item before the click so the bar sees a hover first.
    QTest::mouseMove(&frame->m_menuBar, on);
    QTest::mouseClick(&frame->m_menuBar, Qt::LeftButton, {}, on);
    Flush();
    EXPECT_EQ(frame->m_statusBar.MessageText(), QStringLiteral("Filter duplicate bypass configurations"));

    // A leave event sent straight to the bar puts back the idle "Ready" text without needing a
    // real pointer move.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&frame->m_menuBar, &leave);
    EXPECT_EQ(frame->m_statusBar.MessageText(), QStringLiteral("Ready"));
}

TEST_F(SessionWindow, MenuBarHoldsExportFilterChartEventsAndGoToTimeAndTheStatusBarOnePane)
{
    StartWithTwoSessions();
    CSessionFrame* frame = Expand(1);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), SecondCaption);
    QStringList items;
    for (QAction* action : frame->m_menuBar.actions()) {
        items << action->text();
        // Each item is a plain command, so none of them opens a submenu.
        EXPECT_EQ(action->menu(), nullptr) << action->text().toStdString();
    }
    EXPECT_EQ(items, (QStringList{QStringLiteral("Export"), QStringLiteral("Filter"), QStringLiteral("Chart"),
                                  QStringLiteral("Events"), QStringLiteral("Go to Time...")}));
    EXPECT_EQ(frame->m_statusBar.PaneCount(), 1);
    EXPECT_EQ(frame->findChildren<QToolBar*>().size(), 0);
}

TEST_F(SessionWindow, OpensFittedToTheListAtTheStoredPlaceAndStoresItsPlacement)
{
    StartWithTwoSessions();
    ParameterStore::SetInt("SessionWinX", 30);
    ParameterStore::SetInt("SessionWinY", 40);
    // The stored width of 2000 is not used, since the frame is fitted to its list, but the stored
    // position and height are.
    ParameterStore::SetInt("SessionWinCX", 2000);
    ParameterStore::SetInt("SessionWinCY", 333);
    CSessionFrame* frame = Expand(0);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));

    const CSampleListCtrl& list = SamplesOf(frame);
    const int scrollBar = frame->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The client width is the list's total column width plus a vertical scroll bar's width plus 8
    // pixels.
    EXPECT_EQ(frame->GetClientRect().width(), list.m_totalWidth + scrollBar + 8);
    const QRect window = frame->GetWindowRect();
    EXPECT_EQ(window.topLeft(), QPoint(30, 40));
    EXPECT_EQ(window.height(), 333);

    // INT_MIN as the default makes a missing entry fail the check, so these show the frame wrote
    // back its real placement.
    EXPECT_EQ(ParameterStore::GetInt("SessionWinX", INT_MIN), window.left());
    EXPECT_EQ(ParameterStore::GetInt("SessionWinY", INT_MIN), window.top());
    EXPECT_EQ(ParameterStore::GetInt("SessionWinCX", INT_MIN), window.width());
    EXPECT_EQ(ParameterStore::GetInt("SessionWinCY", INT_MIN), window.height());

    // The list covers the view and needs no horizontal scroll bar.
    EXPECT_EQ(list.geometry(), ViewOf(frame).rect());
    EXPECT_FALSE(list.IsHorizontalScrollBarShown());
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
}

TEST_F(SessionWindow, FilterRefillsTheListAndTogglesTheCheckMark)
{
    StartWithTwoSessions();
    CSessionFrame* frame = Expand(0);
    ASSERT_NE(frame, nullptr);
    const QSize size = frame->size();
    QAction* filter = frame->CommandAction(ID_SESSION_FILTER);
    EXPECT_FALSE(filter->isChecked());

    struct Step
    {
        std::vector<qintptr> counts;
        bool checked;
    };
    // Filtering merges consecutive samples whose masks repeat. (1,1),(1,1),(2,1),(1,1) becomes
    // rows holding counts 2, 1 and 1, and unfiltered every row holds 1. Running the command three
    // times toggles between these.
    const Step steps[] = {{{2, 1, 1}, true}, {{1, 1, 1, 1}, false}, {{2, 1, 1}, true}};
    for (const Step& step : steps) {
        EXPECT_TRUE(frame->ExecuteCommand(ID_SESSION_FILTER));
        std::vector<qintptr> counts;
        for (int row = 0; row < SamplesOf(frame).GetItemCount(); ++row)
            counts.push_back(SamplesOf(frame).GetItemData(row));
        EXPECT_EQ(counts, step.counts);
        EXPECT_EQ(filter->isChecked(), step.checked);
        EXPECT_EQ(DocOf(frame).IsFiltered(), step.checked);
        // Refilling the list must not resize or retitle the frame.
        EXPECT_EQ(frame->size(), size);
        EXPECT_EQ(frame->windowTitle(), FirstCaption);
    }
}

TEST_F(SessionWindow, TwoWindowsOnOneSessionFilterIndependently)
{
    StartWithTwoSessions();
    CSessionFrame* first = Expand(0);
    CSessionFrame* second = Expand(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    EXPECT_NE(&DocOf(first), &DocOf(second));
    EXPECT_EQ(DocOf(first).GetSession(), DocOf(second).GetSession());
    // Both windows share one session object, but each document reads its own sample objects.
    EXPECT_NE(DocOf(first).m_samples.front(), DocOf(second).m_samples.front());

    first->ExecuteCommand(ID_SESSION_FILTER);
    EXPECT_EQ(SamplesOf(first).GetItemCount(), 3);
    EXPECT_EQ(SamplesOf(second).GetItemCount(), 4);
    EXPECT_TRUE(first->CommandAction(ID_SESSION_FILTER)->isChecked());
    EXPECT_FALSE(second->CommandAction(ID_SESSION_FILTER)->isChecked());

    // Closing one leaves the other working.
    QPointer<CSessionFrame> closed = first;
    first->close();
    Flush();
    // The QPointer becomes null once the closed frame has been deleted, which happens during
    // Flush.
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(SessionTemplate().GetDocuments().size(), 1u);
    second->ExecuteCommand(ID_SESSION_FILTER);
    EXPECT_EQ(SamplesOf(second).GetItemCount(), 3);
}

TEST_F(SessionWindow, ExpandCommandNeedsASelectedRow)
{
    StartWithTwoSessions();
    // Selecting -1 clears the selection, so Expand is disabled and running it does nothing.
    List().SelectItem(-1);
    EXPECT_FALSE(MainFrame()->QueryCommand(ID_SESSIONS_EXPAND).IsEnabled());
    EXPECT_FALSE(MainFrame()->ExecuteCommand(ID_SESSIONS_EXPAND));
    EXPECT_TRUE(SessionFrames().empty());

    List().SelectItem(1);
    EXPECT_TRUE(MainFrame()->ExecuteCommand(ID_SESSIONS_EXPAND));
    Flush();
    ASSERT_EQ(SessionFrames().size(), 1u);
    EXPECT_EQ(SessionFrames().front()->windowTitle(), SecondCaption);
}

TEST_F(SessionWindow, DoubleClickOnARowSelectsItAndOpensItsSession)
{
    StartWithTwoSessions();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainFrame()));
    // Column 1 of row 1 is used as the point to double-click.
    const QRect row = List().visualRect(List().model()->index(1, 1));
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, row.center());
    Flush();
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), 1);
    ASSERT_EQ(SessionFrames().size(), 1u);
    EXPECT_EQ(SessionFrames().front()->windowTitle(), SecondCaption);
}

TEST_F(SessionWindow, DoubleClickBelowTheRowsClearsTheSelectionAndOpensNothing)
{
    StartWithTwoSessions();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainFrame()));
    List().SelectItem(0);
    const QRect last = List().visualRect(List().model()->index(1, 1));
    // Two row heights below the last row is still inside the viewport, as the next check asserts,
    // but holds no row.
    const QPoint below(last.center().x(), last.bottom() + 2 * last.height());
    ASSERT_LT(below.y(), List().viewport()->height());
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, below);
    Flush();
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), -1);
    EXPECT_TRUE(SessionFrames().empty());
    EXPECT_TRUE(SessionTemplate().GetDocuments().empty());
}

TEST_F(SessionWindow, ClosingTheMainWindowClosesEverySessionWindow)
{
    StartWithTwoSessions();
    ASSERT_NE(Expand(0), nullptr);
    ASSERT_NE(Expand(1), nullptr);
    // Expanding session 0 twice gives three windows and three documents.
    ASSERT_NE(Expand(0), nullptr);
    CMultiDocTemplate& sessions = SessionTemplate();
    ASSERT_EQ(sessions.GetDocuments().size(), 3u);
    MainFrame()->close();
    Flush();
    EXPECT_TRUE(SessionFrames().empty());
    EXPECT_TRUE(sessions.GetDocuments().empty());
}

TEST_F(SessionWindow, FindSessionDocumentMatchesOnlyTheVerySessionObject)
{
    StartWithTwoSessions();
    CSessionFrame* frame = Expand(0);
    ASSERT_NE(frame, nullptr);
    const SessionPtr shown = DocOf(frame).GetSession();
    EXPECT_EQ(MainView()->FindSessionDocument(shown), &DocOf(frame));
    // A copy with equal values is not found, which shows the match is on the session object
    // itself.
    EXPECT_EQ(MainView()->FindSessionDocument(boost::make_shared<CSession>(*shown)), nullptr);
    List().SelectItem(1);
    EXPECT_EQ(MainView()->FindSessionDocument(List().GetSelectedSession()), nullptr);

    // The same records opened again give new session objects with the same values.
    const QString again = WriteRecording(QStringLiteral("again.kvd"), TwoSessions());
    ASSERT_NE(app->OpenDocumentFile(again), nullptr);
    List().SelectItem(0);
    const SessionPtr reopened = List().GetSelectedSession();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->StartTime, shown->StartTime);
    EXPECT_EQ(reopened->SampleCount, shown->SampleCount);
    // Reopening the file builds new session objects. They match the shown one in value, but no
    // window is found for them, while the old one is still found for the old object.
    EXPECT_EQ(MainView()->FindSessionDocument(reopened), nullptr);
    EXPECT_EQ(MainView()->FindSessionDocument(shown), &DocOf(frame));
    // The open window keeps its samples.
    EXPECT_EQ(SamplesOf(frame).GetItemCount(), 4);
    EXPECT_EQ(frame->windowTitle(), FirstCaption);
}

TEST_F(SessionWindow, SessionTruncatedOnDiskOpensNoWindowAndTellsTheUser)
{
    StartWithTwoSessions();
    // 67 bytes keeps records 0 to 2 whole and part of record 3, so the four-sample first session
    // can no longer be read.
    ASSERT_TRUE(QFile::resize(recording, 3 * 20 + 7));
    EXPECT_EQ(Expand(0), nullptr);
    EXPECT_TRUE(SessionFrames().empty());
    EXPECT_EQ(ui.MessageTexts(), QStringList{QStringLiteral("Error reading ") + recording});
    EXPECT_TRUE(SessionTemplate().GetDocuments().empty());
    EXPECT_EQ(WaitCursor::Depth(), 0);
}

// A session frame whose bars cannot be made.
class FailingFrame : public CSessionFrame
{
public:
    // Returning -1 makes frame creation fail after the frame object already exists.
    int OnCreate() override { return -1; }
};

TEST_F(SessionWindow, WithoutAFrameTheNewDocumentIsDestroyed)
{
    struct Case
    {
        const char* name;
        CDocTemplate::FrameFactory factory;
    };
    const Case cases[] = {
        {"no frame made", [] { return static_cast<CFrameWndEx*>(nullptr); }},
        {"frame creation fails", [] { return new FailingFrame; }},
    };
    StartWithTwoSessions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Swapping the template's frame factory covers both getting no frame at all and getting a
        // frame whose creation fails.
        SessionTemplate().m_frameFactory = c.factory;
        EXPECT_EQ(Expand(0), nullptr);
        EXPECT_TRUE(SessionFrames().empty());
        // In both cases the new document is destroyed, so no window or document is left and the
        // wait cursor is released.
        EXPECT_TRUE(SessionTemplate().GetDocuments().empty());
        EXPECT_EQ(WaitCursor::Depth(), 0);
    }
}

} // namespace
