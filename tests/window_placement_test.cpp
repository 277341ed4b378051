// Window placement under a real window manager (run by tests/wm/with-openbox.sh): windows
// have frames there, and come back exactly where and as large as the user left them.

#include "tests/support/AppFixture.h"

#include "settings/ParameterStore.h"
#include "tests/support/Settle.h"
#include "tests/test_recordings.h"
#include "windows/FramePlacement.h"
#include "windows/KoveloView.h"
#include "windows/MainFrame.h"
#include "windows/SessionFrame.h"

#include <QTest>

namespace {

// Readable rectangles in failure messages.
std::string Text(const QRect& r)
{
    // Formats a rectangle as "x,y WxH", so a failure shows the two rectangles in a form that can
    // be compared at a glance.
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
        + std::to_string(r.height());
}

QRect Stored(const PlacementKeys& keys)
{
    // Reads the four stored placement values; a missing key shows up as -1.
    return QRect(ParameterStore::GetInt(keys.left, -1), ParameterStore::GetInt(keys.top, -1),
                 ParameterStore::GetInt(keys.width, -1), ParameterStore::GetInt(keys.height, -1));
}

// The outer rectangle that the user leaves the window at, through the window manager.
void PlaceOuter(CFrameWndEx* frame, const QRect& outer)
{
    // The move and the resize each settle before the next step, so the window manager has applied
    // the first before the second; the size set here is the outer size.
    frame->move(outer.topLeft());
    Settle(frame);
    frame->SetWindowSize(outer.width(), outer.height());
    Settle(frame);
}

std::vector<SampleRecord> OneSession()
{
    std::vector<SampleRecord> records;
    // Thirty samples, one a second from 10:00:00, form one session.
    for (int second = 0; second < 30; ++second)
        records.push_back(BuildRecord(At(10, 0, second)));
    return records;
}

class WindowPlacement : public AppFixture
{
protected:
    // Settling after Start lets the window manager frame the main window before its geometry is
    // read.
    bool StartSettled(const QStringList& arguments = {})
    {
        if (!Start(arguments))
            return false;
        Settle(MainFrame());
        return true;
    }

    // Opens the first session's window and settles it only when it opened; null means no window.
    CSessionFrame* ExpandSettled()
    {
        CSessionFrame* frame = Expand(0);
        if (frame)
            Settle(frame);
        return frame;
    }
};

TEST_F(WindowPlacement, FirstRunStoresTheOuterRectangle)
{
    ASSERT_TRUE(StartSettled());
    // frameGeometry includes the window manager's frame, so its size differs from geometry's only
    // when the window has a frame. The stored rectangle must be the outer one.
    const QRect outer = MainFrame()->frameGeometry();
    EXPECT_NE(outer.size(), MainFrame()->geometry().size()) << "the window has no frame";
    EXPECT_EQ(Text(Stored(MainWindowKeys)), Text(outer));
}

TEST_F(WindowPlacement, MainWindowComesBackAsItWasLeftOverThreeRuns)
{
    const QRect left(140, 90, 900, 700);
    ASSERT_TRUE(StartSettled());
    PlaceOuter(MainFrame(), left);
    ASSERT_EQ(Text(MainFrame()->frameGeometry()), Text(left));
    // Each restart must find the same stored rectangle and restore it exactly. A window that
    // gained or lost its frame margins on every save would drift run after run.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        EXPECT_EQ(Text(Stored(MainWindowKeys)), Text(left));
        Stop();
        ASSERT_TRUE(StartSettled());
        EXPECT_EQ(Text(MainFrame()->frameGeometry()), Text(left));
    }
}

TEST_F(WindowPlacement, SessionWindowsDoNotCreepOverExpandResizeCloseCycles)
{
    ASSERT_TRUE(StartSettled({WriteRecording(QStringLiteral("one.kvd"), OneSession())}));
    CSessionFrame* frame = ExpandSettled();
    ASSERT_NE(frame, nullptr);
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        // Each cycle makes the window 40 px taller than the last, so a store or restore that
        // drifts shows up as a growing mismatch.
        QRect left = frame->frameGeometry();
        left.setHeight(left.height() + 40);
        frame->SetWindowSize(left.width(), left.height());
        Settle(frame);
        ASSERT_EQ(Text(frame->frameGeometry()), Text(left));
        EXPECT_EQ(Text(Stored(SessionWindowKeys)), Text(left));
        // Closing stores the placement; Flush processes the close before the window is reopened.
        frame->close();
        Flush();
        frame = ExpandSettled();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Text(frame->frameGeometry()), Text(left));
    }
}

TEST_F(WindowPlacement, FittedSessionWidthIsStoredAsTheOuterWidth)
{
    ASSERT_TRUE(StartSettled({WriteRecording(QStringLiteral("one.kvd"), OneSession())}));
    CSessionFrame* frame = ExpandSettled();
    ASSERT_NE(frame, nullptr);
    // The stored width equals the outer width, while the inner width is smaller by the frame.
    EXPECT_EQ(ParameterStore::GetInt(SessionWindowKeys.width, -1), frame->frameGeometry().width());
    EXPECT_LT(frame->geometry().width(), frame->frameGeometry().width());
}

} // namespace
