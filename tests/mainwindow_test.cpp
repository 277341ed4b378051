/*
 * Drives the whole main window through AppFixture and checks what the user would see. Start
 * launches the application with optional paths and reports whether it came up. The fixture's ui
 * object records messages, dialog requests, dialogs shown and progress texts, and answers file
 * dialogs from a queue. Each test reads the result back through the frame's title, the session
 * list's rows, the menus, toolbar and status bar. Flush runs pending work before a check. The
 * count-text and recent-name tests at the end call their functions directly, without a window.
 */
#include "tests/support/AppFixture.h"

#include "app/AboutDlg.h"
#include "app/Resource.h"
#include "framework/RecentFileList.h"
#include "framework/WinApp.h"
#include "recording/CountText.h"
#include "tools/RecordBuilder.h"
#include "windows/KoveloView.h"
#include "windows/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include <sys/stat.h>

// Readable QString values in failure messages.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Every sample falls on the same day, 2016-Mar-07, so only the time of day separates samples and
// sessions in the expected texts.
SampleRecord At(int hour, int minute, int second)
{
    RecordFields fields;
    fields.year = 2016;
    fields.month = 3;
    fields.day = 7;
    fields.hour = hour;
    fields.minute = minute;
    fields.second = second;
    return BuildRecord(fields);
}

// Three sessions: 10:00:00-01, 10:00:10-11, 10:00:20-22.
std::vector<SampleRecord> ThreeSessions()
{
    // Samples one second apart stay in one session, and each nine-second jump starts the next, as
    // the expected rows in the tests below show.
    return {At(10, 0, 0), At(10, 0, 1), At(10, 0, 10), At(10, 0, 11), At(10, 0, 20), At(10, 0, 21), At(10, 0, 22)};
}

// Two sessions: 11:00:00-02 and 11:00:10-11.
std::vector<SampleRecord> TwoSessions()
{
    return {At(11, 0, 0), At(11, 0, 1), At(11, 0, 2), At(11, 0, 10), At(11, 0, 11)};
}

// Gathers every column's text of one row, column 0 included, so a whole row can be compared in one
// expectation.
QStringList RowTexts(const CSessionListCtrl& list, int row)
{
    QStringList texts;
    for (int column = 0; column < list.GetColumnCount(); ++column)
        texts << list.GetItemText(row, column);
    return texts;
}

// Matches the top-level title exactly, mnemonic ampersand included, so "&File" is needed rather
// than "File"; gives nullptr when no menu has that title.
QMenu* MenuNamed(CMainFrame* frame, const QString& title)
{
    for (QAction* action : frame->m_menuBar.actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

// Command items carry their command id in the action's data; separators are skipped so that only a
// real item can match.
QAction* ActionFor(const QList<QAction*>& actions, int id)
{
    for (QAction* action : actions)
        if (action->data().toInt() == id && !action->isSeparator())
            return action;
    return nullptr;
}

// Texts of the menu's items as they show when it opens.
QStringList OpenedMenuTexts(QMenu* menu)
{
    // Emitting aboutToShow first lets handlers that rebuild the menu on opening, such as the
    // recent-file entries, run before the items are read. Hidden items are left out and separators
    // become "-".
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction* action : menu->actions())
        if (action->isVisible())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Adds the two helpers that most tests share on top of AppFixture.
class MainWindowTest : public AppFixture
{
protected:
    // Opens the path through File Open as if the user had chosen it in the dialog.
    void OpenThroughDialog(const QString& path)
    {
        // The queued path becomes the dialog's answer. Flush lets the reading that the command
        // starts finish before the caller checks the window.
        ui.fileAnswers.push_back(path);
        MainFrame()->ExecuteCommand(ID_FILE_OPEN);
        Flush();
    }

    const CSessionListCtrl& List() const { return MainView()->m_sessionList; }
};

// Start-up.

using StartUp = MainWindowTest;

TEST_F(StartUp, WithoutArgumentsShowsAnEmptyListUnderUntitled)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("Untitled - Kovelo"));
    EXPECT_TRUE(MainFrame()->isVisible());
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(StartUp, WithARecordingListsItsSessions)
{
    // The jump from 10:00:01 to 10:00:07 splits the four samples into two rows; row 1 starts at
    // 10:00:07 and column 3 counts its 2 samples.
    const QString path = WriteRecording(QStringLiteral("two.kvd"), {At(10, 0, 0), At(10, 0, 1), At(10, 0, 7), At(10, 0, 8)});
    ASSERT_TRUE(Start({path}));
    EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("two.kvd - Kovelo"));
    const CSessionListCtrl& list = MainView()->m_sessionList;
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("2016-Mar-07 10:00:07"));
    EXPECT_EQ(list.GetItemText(1, 3), QStringLiteral("2"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(StartUp, PathThatCannotBeOpenedEndsTheProgramWithItsMessage)
{
    const QString path = Path(QStringLiteral("missing.kvd"));
    // A failed start leaves no main window, and no top-level widget may stay visible behind the
    // message.
    EXPECT_FALSE(Start({path}));
    EXPECT_EQ(ui.MessageTexts(), QStringList{QStringLiteral("Error opening ") + path});
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
}

TEST_F(StartUp, LoneFinalSampleIsLeftOutWithItsMessage)
{
    // The sample at 10:00:20 would form a one-sample session, so it is dropped with a message and
    // the only row ends at 10:00:01.
    const QString path = WriteRecording(QStringLiteral("lone.kvd"), {At(10, 0, 0), At(10, 0, 1), At(10, 0, 20)});
    ASSERT_TRUE(Start({path}));
    EXPECT_EQ(ui.MessageTexts(), QStringList{QStringLiteral("Last session contains just one sample")});
    ASSERT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(List().GetItemText(0, 2), QStringLiteral("2016-Mar-07 10:00:01"));
}

// Opening files.

using OpeningFiles = MainWindowTest;

TEST_F(OpeningFiles, FileOpenOffersExactlyTheRecordingAndAllFilesFilters)
{
    ASSERT_TRUE(Start());
    MainFrame()->ExecuteCommand(ID_FILE_OPEN);
    // With no answer queued, the dialog is cancelled: the request and its filters are recorded,
    // and the title stays Untitled.
    ASSERT_EQ(ui.openRequests.size(), 1u);
    EXPECT_EQ(ui.openRequests[0].filters,
              (QStringList{QStringLiteral("Kovelo Files (*.kvd)"), QStringLiteral("All Files (*.*)")}));
    EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("Untitled - Kovelo"));
}

TEST_F(OpeningFiles, FileOpenShowsTheChosenRecording)
{
    ASSERT_TRUE(Start());
    OpenThroughDialog(WriteRecording(QStringLiteral("three.kvd"), ThreeSessions()));
    EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("three.kvd - Kovelo"));
    ASSERT_EQ(List().GetItemCount(), 3);
    // Row 2 reads: an empty column 0, start, end, 3 samples in column 3, and the 1-based row
    // number 3 in column 4.
    EXPECT_EQ(RowTexts(List(), 2), (QStringList{QString(), QStringLiteral("2016-Mar-07 10:00:20"),
                                                QStringLiteral("2016-Mar-07 10:00:22"), QStringLiteral("3"),
                                                QStringLiteral("3")}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OpeningFiles, RefusedFileKeepsThePreviousList)
{
    struct Case
    {
        const char* name;
        std::optional<QByteArray> bytes;   // none: the file does not exist
        QString message;
    };
    const Case cases[] = {
        {"odd.kvd", QByteArray(41, '\0'), QStringLiteral("File size is not a multiple of sample size")},
        {"gone.kvd", std::nullopt, QStringLiteral("Error opening %1")},
    };
    ASSERT_TRUE(Start({WriteRecording(QStringLiteral("three.kvd"), ThreeSessions())}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        const QString path = c.bytes ? WriteFile(QString::fromLatin1(c.name), *c.bytes) : Path(QString::fromLatin1(c.name));
        OpenThroughDialog(path);
        // Only messages that hold "%1" get the path, so the missing-file case expects "Error
        // opening <path>".
        EXPECT_EQ(ui.MessageTexts(), QStringList{c.message.contains(QLatin1String("%1")) ? c.message.arg(path) : c.message});
        EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("three.kvd - Kovelo"));
        ASSERT_EQ(List().GetItemCount(), 3);
        EXPECT_EQ(List().GetItemText(0, 1), QStringLiteral("2016-Mar-07 10:00:00"));
    }
}

TEST_F(OpeningFiles, AnythingButARegularFileIsRefusedAtOnce)
{
    const QString folder = Path(QStringLiteral("folder.kvd"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fifo = Path(QStringLiteral("fifo.kvd"));
    // The FIFO is created with no writer, so any attempt to read it as a recording would wait for
    // data that never comes.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(Start({WriteRecording(QStringLiteral("three.kvd"), ThreeSessions())}));
    // A folder, a FIFO and a character device all fail with the opening message, and the earlier
    // recording stays shown.
    for (const QString& path : {folder, fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        ui.messages.clear();
        OpenThroughDialog(path);
        EXPECT_EQ(ui.MessageTexts(), QStringList{QStringLiteral("Error opening ") + path});
        EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("three.kvd - Kovelo"));
        EXPECT_EQ(List().GetItemCount(), 3);
    }
}

TEST_F(OpeningFiles, CancelledReadingKeepsThePreviousList)
{
    ASSERT_TRUE(Start({WriteRecording(QStringLiteral("three.kvd"), ThreeSessions())}));
    ASSERT_EQ(ui.progressTexts, QStringList{QStringLiteral("Reading three.kvd...")});
    // Setting the cancel point one past the steps counted so far makes the next reading cancel
    // partway through, without any message.
    ui.cancelAtProgressStep = ui.progressSteps + 1;
    OpenThroughDialog(WriteRecording(QStringLiteral("two.kvd"), {At(11, 0, 0), At(11, 0, 1), At(11, 0, 9), At(11, 0, 10)}));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("three.kvd - Kovelo"));
    ASSERT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(List().GetItemText(0, 1), QStringLiteral("2016-Mar-07 10:00:00"));
    // The kept sessions still refer to readable data, since expanding the first one works and
    // raises no message.
    ASSERT_NE(Expand(0), nullptr);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OpeningFiles, SecondFileReplacesTheRowsAndContinuesTheItemData)
{
    ASSERT_TRUE(Start({WriteRecording(QStringLiteral("three.kvd"), ThreeSessions())}));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(List().GetItemData(row), row);

    OpenThroughDialog(WriteRecording(QStringLiteral("two.kvd"), TwoSessions()));
    ASSERT_EQ(List().GetItemCount(), 2);
    EXPECT_EQ(RowTexts(List(), 0), (QStringList{QString(), QStringLiteral("2016-Mar-07 11:00:00"),
                                                QStringLiteral("2016-Mar-07 11:00:02"), QStringLiteral("3"),
                                                QStringLiteral("1")}));
    EXPECT_EQ(RowTexts(List(), 1), (QStringList{QString(), QStringLiteral("2016-Mar-07 11:00:10"),
                                                QStringLiteral("2016-Mar-07 11:00:11"), QStringLiteral("2"),
                                                QStringLiteral("2")}));
    // Item data keeps counting from the previous file's 0 to 2, so the new rows get 3 and 4, while
    // the number column restarts at 1.
    EXPECT_EQ(List().GetItemData(0), 3);
    EXPECT_EQ(List().GetItemData(1), 4);

    MainView()->m_sessionList.SelectItem(0);
    const SessionPtr selected = List().GetSelectedSession();
    ASSERT_TRUE(selected);
    // The selected session's indexes refer to the new file: row 0 starts at sample 0 and holds 3
    // samples.
    EXPECT_EQ(selected->StartIndex, 0);
    EXPECT_EQ(selected->SampleCount, 3);
}

TEST_F(OpeningFiles, ThePathAlreadyShownIsNotReadAgain)
{
    const QString path = WriteRecording(QStringLiteral("three.kvd"), ThreeSessions());
    ASSERT_TRUE(Start({path}));
    // The same path now holds two sessions, yet reopening it keeps the three rows, which shows the
    // file was not read again.
    WriteRecording(QStringLiteral("three.kvd"), TwoSessions());
    OpenThroughDialog(path);
    EXPECT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(List().GetItemText(0, 1), QStringLiteral("2016-Mar-07 10:00:00"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OpeningFiles, RecentFilesAreListedNewestFirstAndReopened)
{
    const QString first = WriteRecording(QStringLiteral("three.kvd"), ThreeSessions());
    const QString second = WriteRecording(QStringLiteral("two.kvd"), TwoSessions());
    ASSERT_TRUE(Start());
    QMenu* file = MenuNamed(MainFrame(), QStringLiteral("&File"));
    ASSERT_NE(file, nullptr);
    const QStringList fixed = {QStringLiteral("&Open...\tCtrl+O"), QStringLiteral("-"),
                               QStringLiteral("&Print...\tCtrl+P"), QStringLiteral("Print Pre&view"),
                               QStringLiteral("P&rint Setup..."), QStringLiteral("-")};
    // Before any file is opened, the recent-file slot shows only its "Recent File" placeholder and
    // its command is disabled.
    EXPECT_EQ(OpenedMenuTexts(file),
              fixed + QStringList({QStringLiteral("Recent File"), QStringLiteral("-"), QStringLiteral("E&xit")}));
    EXPECT_FALSE(MainFrame()->QueryCommand(ID_FILE_MRU_FILE1).IsEnabled());

    OpenThroughDialog(first);
    OpenThroughDialog(second);
    // The newest file takes "&1". The menu shows shortened paths, and the full paths go to the
    // status tips checked next.
    EXPECT_EQ(OpenedMenuTexts(file),
              fixed + QStringList({QStringLiteral("&1 ") + ShortenedPath(second), QStringLiteral("&2 ") + ShortenedPath(first),
                                   QStringLiteral("-"), QStringLiteral("E&xit")}));
    QStringList prompts;
    for (QAction* action : file->actions())
        if (action->text().startsWith(QLatin1Char('&')) && action->text().at(1).isDigit())
            prompts << action->statusTip();
    EXPECT_EQ(prompts, (QStringList{second, first}));

    // The list survives the run; its first entry opens the newest file.
    Stop();
    // After a fresh start the list is still there, so it is kept between runs; executing the first
    // recent entry opens two.kvd.
    ASSERT_TRUE(Start());
    EXPECT_TRUE(MainFrame()->ExecuteCommand(ID_FILE_MRU_FILE1));
    Flush();
    EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("two.kvd - Kovelo"));
    EXPECT_EQ(List().GetItemCount(), 2);
}

TEST(RecentFileNames, LongPathsShowTheFileNameAfterAsMuchOfTheFolderAsFitsOrTheirEnds)
{
    struct Case { const char* path; const char* shown; };
    // Short paths are shown whole. For longer ones, the leading folders give way to "..." before
    // the file name does, and a name too long even for that keeps the path's start and end around
    // "...".
    const Case cases[] = {
        {"/data/demo.kvd", "/data/demo.kvd"},
        {"/home/engineer/packs/2015/february/demo.kvd", "/.../2015/february/demo.kvd"},
        {"/home/engineer/packs/2015/a-very-long-folder-name/demo.kvd", "/.../demo.kvd"},
        // A name too long for its folder to show: the path's start and end.
        {"/home/engineer/a-recording-named-at-great-length.kvd", "/home/engineer...at-length.kvd"},
        {"relative/folders/of/some/length/demo.kvd", ".../of/some/length/demo.kvd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenedPath(QString::fromLatin1(c.path)).toStdString(), c.shown) << c.path;
    // A name of 192 characters keeps the menu narrow and still shows where the file lies.
    const QString shown = ShortenedPath(QStringLiteral("/home/engineer/") + QString(188, QLatin1Char('x')) + ".kvd");
    // The start "/home/engineer" and the last nine x's with ".kvd" are all that remain of the
    // 192-character name.
    EXPECT_EQ(shown, QStringLiteral("/home/engineer...xxxxxxxxx.kvd"));
}

TEST_F(OpeningFiles, FileDroppedOnTheMainWindowIsOpened)
{
    ASSERT_TRUE(Start());
    // The drag must be accepted on entry before the drop is delivered; the drop then opens the
    // file as File Open would.
    EXPECT_TRUE(MainFrame()->acceptDrops());
    const QString path = WriteRecording(QStringLiteral("three.kvd"), ThreeSessions());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(MainFrame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(MainFrame(), &drop);
    Flush();
    EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("three.kvd - Kovelo"));
    EXPECT_EQ(List().GetItemCount(), 3);
}

// Save reaches the document and leaves the recording alone.
TEST_F(OpeningFiles, SaveLeavesTheOpenRecordingUntouched)
{
    const QString path = WriteRecording(QStringLiteral("three.kvd"), ThreeSessions());
    const QByteArray bytes = ReadFile(path);
    // Setting the modification time three days back means that any rewrite shows in the timestamp,
    // even one that writes identical bytes. The inner scope closes the file before the program
    // starts.
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(Start({path}));

    const QList<QAction*> keys = MainFrame()->actions();
    // Ctrl+S must be bound on the frame itself for the key click further down to reach Save.
    EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [](const QAction* key) {
        return key->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_S);
    }));
    EXPECT_TRUE(MainFrame()->ExecuteCommand(ID_FILE_SAVE));
    MainFrame()->activateWindow();
    // Key clicks reach the shortcuts only once the window is active, so the test waits for
    // activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainFrame()));
    // Keys reach the accelerators: Ctrl+O asks for a file (and is cancelled).
    QTest::keyClick(MainFrame(), Qt::Key_O, Qt::ControlModifier);
    // With no queued answer, Ctrl+O makes exactly one cancelled open request.
    EXPECT_EQ(ui.openRequests.size(), 1u);
    QTest::keyClick(MainFrame(), Qt::Key_S, Qt::ControlModifier);
    Flush();

    // Neither Save through the command nor Save through Ctrl+S may change the recording's bytes or
    // its time.
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
    EXPECT_EQ(List().GetItemCount(), 3);
    EXPECT_TRUE(ui.messages.empty());
}

// The session list inside the main view.

using SessionList = MainWindowTest;

// The number column takes what its numbers need; Start and End 40 % each of the rest, and
// Samples what remains.
TEST_F(SessionList, ColumnWidthsShareTheClientWidth)
{
    ASSERT_TRUE(Start());
    CSessionListCtrl& list = MainView()->m_sessionList;
    // A first resize gives the number column the width its numbers need, so the cases below can be
    // expressed from it.
    list.OnSize(SIZE_RESTORED, 1000, 100);
    const int number = list.GetColumnWidth(4);
    EXPECT_GT(number, list.GetStringWidth(QStringLiteral("#")));
    struct Case { int cx; int number; int start; int end; int samples; };
    // For 333 + number, the rest is 333: 40 % of it is 133.2, rounded down to 133 for Start and
    // again for End, leaving 333 - 266 = 67 for Samples. With 10 left over, the split is 4, 4 and
    // 2. Below the number column's own width, that column takes all of it and the others get 0.
    const Case cases[] = {{333 + number, number, 133, 133, 67}, {0, 0, 0, 0, 0}, {10 + number, number, 4, 4, 2},
                          {number / 2, number / 2, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cx);
        list.OnSize(SIZE_RESTORED, c.cx, 100);
        // Column 0 is kept at zero width in every case.
        EXPECT_EQ(list.GetColumnWidth(0), 0);
        EXPECT_EQ(list.GetColumnWidth(1), c.start);
        EXPECT_EQ(list.GetColumnWidth(2), c.end);
        EXPECT_EQ(list.GetColumnWidth(3), c.samples);
        EXPECT_EQ(list.GetColumnWidth(4), c.number);
    }
}

TEST_F(SessionList, CoversTheViewAfterTheFrameIsResized)
{
    ASSERT_TRUE(Start({WriteRecording(QStringLiteral("three.kvd"), ThreeSessions())}));
    MainFrame()->resize(640, 420);
    Flush();
    const CSessionListCtrl& list = List();
    EXPECT_EQ(list.geometry(), MainView()->rect());
    // Zero scroll sizes mean the view never scrolls, and the list, sized to the whole view, does
    // without a horizontal bar.
    EXPECT_EQ(MainView()->ScrollSizes(), QSize(0, 0));
    EXPECT_FALSE(list.IsHorizontalScrollBarShown());
    const int cx = list.viewport()->width();
    // The Start width follows the 40 % share with integer division on the viewport width, not on
    // the widget's outer width.
    EXPECT_EQ(list.GetColumnWidth(1), 4 * (cx - list.GetColumnWidth(4)) / 10);
    // The four visible columns add up exactly to the viewport width, so no pixels are lost to
    // rounding.
    EXPECT_EQ(list.GetColumnWidth(1) + list.GetColumnWidth(2) + list.GetColumnWidth(3) + list.GetColumnWidth(4), cx);
}

// Commands, menus and bars.

using Commands = MainWindowTest;

TEST_F(Commands, SessionCommandsNeedASelectedRow)
{
    ASSERT_TRUE(Start());
    CMainFrame* frame = MainFrame();
    QMenu* sessions = MenuNamed(frame, QStringLiteral("&Sessions"));
    ASSERT_NE(sessions, nullptr);
    // The command state and the menu item must agree after UpdateCommandUI; checking only one of
    // them would miss a stale menu.
    const auto expectEnabled = [&](bool enabled) {
        frame->UpdateCommandUI();
        for (const int id : {ID_SESSIONS_EXPAND, ID_SESSIONS_EXTRACT}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(frame->QueryCommand(id).IsEnabled(), enabled);
            QAction* action = ActionFor(sessions->actions(), id);
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->isEnabled(), enabled);
        }
    };
    {
        SCOPED_TRACE("no file");
        expectEnabled(false);
    }
    OpenThroughDialog(WriteRecording(QStringLiteral("three.kvd"), ThreeSessions()));
    {
        SCOPED_TRACE("no selection");
        expectEnabled(false);
    }
    MainView()->m_sessionList.SelectItem(1);
    {
        SCOPED_TRACE("row selected");
        expectEnabled(true);
    }
    // An index of -1 clears the selection, which disables both commands again.
    MainView()->m_sessionList.SelectItem(-1);
    {
        SCOPED_TRACE("selection cleared");
        expectEnabled(false);
    }
}

TEST_F(Commands, PrintAndCopyAreShownDisabled)
{
    ASSERT_TRUE(Start({WriteRecording(QStringLiteral("three.kvd"), ThreeSessions())}));
    CMainFrame* frame = MainFrame();
    frame->UpdateCommandUI();
    QMenu* file = MenuNamed(frame, QStringLiteral("&File"));
    ASSERT_NE(file, nullptr);
    struct Place { const char* where; QList<QAction*> actions; std::vector<int> ids; };
    const Place places[] = {
        {"File menu", file->actions(), {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP}},
        {"toolbar", frame->m_toolBar.actions(), {ID_EDIT_COPY, ID_FILE_PRINT}},
    };
    for (const Place& place : places) {
        for (const int id : place.ids) {
            SCOPED_TRACE(std::string(place.where) + " " + std::to_string(id));
            EXPECT_FALSE(frame->QueryCommand(id).IsEnabled());
            QAction* action = ActionFor(place.actions, id);
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->isVisible());
            EXPECT_FALSE(action->isEnabled());
            // A disabled command refuses to run, and ExecuteCommand returns false.
            EXPECT_FALSE(frame->ExecuteCommand(id));
        }
    }
    EXPECT_FALSE(frame->QueryCommand(ID_EDIT_COPY).IsEnabled());
}

TEST_F(Commands, ContextMenuOffersOnlyADisabledCopy)
{
    ASSERT_TRUE(Start({WriteRecording(QStringLiteral("three.kvd"), ThreeSessions())}));
    QWidget* listArea = MainView()->m_sessionList.viewport();
    const QPoint at(10, 10);
    // The right click goes to the list's viewport, the widget that receives mouse events, at a
    // point inside the list.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, listArea->mapToGlobal(at));
    QCoreApplication::sendEvent(listArea, &rightClick);

    // Exactly one context menu is created under the view, holding a single disabled Copy;
    // triggering it must change nothing.
    const QList<QMenu*> menus = MainView()->findChildren<QMenu*>();
    ASSERT_EQ(menus.size(), 1);
    QMenu* menu = menus.front();
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* copy = menu->actions().front();
    EXPECT_EQ(copy->text(), QStringLiteral("&Copy\tCtrl+C"));
    EXPECT_FALSE(copy->isEnabled());
    copy->trigger();
    menu->close();
    Flush();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(List().GetItemCount(), 3);
}

TEST_F(Commands, StatusBarShowsTheMessagePaneAndTheLockIndicators)
{
    ASSERT_TRUE(Start());
    const CMFCStatusBar& status = MainFrame()->m_statusBar;
    // One message pane followed by the three lock-key indicators, in a fixed order.
    ASSERT_EQ(status.PaneCount(), 4);
    EXPECT_EQ(status.MessageText(), QStringLiteral("Ready"));
    EXPECT_EQ(status.PaneText(0), QStringLiteral("Ready"));
    EXPECT_EQ(status.PaneText(1), QStringLiteral("CAP"));
    EXPECT_EQ(status.PaneText(2), QStringLiteral("NUM"));
    EXPECT_EQ(status.PaneText(3), QStringLiteral("SCRL"));
}

TEST_F(Commands, StandardToolbarHoldsOpenCopyPrintAbout)
{
    ASSERT_TRUE(Start());
    const CMFCToolBar& toolbar = MainFrame()->m_toolBar;
    EXPECT_EQ(toolbar.windowTitle(), QStringLiteral("Standard"));
    QStringList buttons;
    for (QAction* action : toolbar.actions())
        buttons << (action->isSeparator() ? QStringLiteral("-") : QString::number(action->data().toInt()));
    // The toolbar holds the command ids with separators between the groups, matched by data rather
    // than by icon.
    EXPECT_EQ(buttons, (QStringList{QString::number(ID_FILE_OPEN), QStringLiteral("-"), QString::number(ID_EDIT_COPY),
                                  QStringLiteral("-"), QString::number(ID_FILE_PRINT), QString::number(ID_APP_ABOUT)}));
}

TEST_F(Commands, AboutBoxShowsItsTextsWholeInADialogFrame)
{
    ASSERT_TRUE(Start());
    MainFrame()->ExecuteCommand(ID_APP_ABOUT);
    // The fixture records the shown dialog's title; a separate instance is then built below so
    // that its layout can be examined.
    EXPECT_EQ(ui.dialogsShown, QStringList{QStringLiteral("About Kovelo")});

    CAboutDlg about(MainFrame());
    QStringList texts;
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        texts << label->text();
        // Each non-empty label must be wide enough for its whole text and end inside the dialog,
        // so that no text is clipped.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
        EXPECT_LE(label->geometry().right(), about.width()) << label->text().toStdString();
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Kovelo, Version 1.0"), QStringLiteral("Vantrel Recorder post-processor")}));
    const Qt::WindowFlags flags = about.windowFlags();
    // The dialog frame offers a close button but no minimize or maximize.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

TEST_F(Commands, ViewMenuTogglesTheBarsWithCheckMarks)
{
    ASSERT_TRUE(Start());
    CMainFrame* frame = MainFrame();
    QMenu* view = MenuNamed(frame, QStringLiteral("&View"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(OpenedMenuTexts(view),
              (QStringList{QStringLiteral("Toolbar"), QStringLiteral("Status Bar"), QStringLiteral("Statistics")}));
    struct Case { int id; QWidget* bar; };
    const Case cases[] = {{ID_VIEW_TOOLBAR, &frame->m_toolBar}, {ID_VIEW_STATUS_BAR, &frame->m_statusBar}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* item = ActionFor(view->actions(), c.id);
        ASSERT_NE(item, nullptr);
        frame->UpdateCommandUI();
        EXPECT_TRUE(c.bar->isVisible());
        EXPECT_TRUE(item->isChecked());

        // Each command flips both the bar's visibility and the check mark, and a second call
        // restores both.
        EXPECT_TRUE(frame->ExecuteCommand(c.id));
        EXPECT_FALSE(c.bar->isVisible());
        EXPECT_FALSE(item->isChecked());
        EXPECT_FALSE(frame->QueryCommand(c.id).IsChecked());

        EXPECT_TRUE(frame->ExecuteCommand(c.id));
        EXPECT_TRUE(c.bar->isVisible());
        EXPECT_TRUE(item->isChecked());
    }
}

// Count texts.

// Sets an environment variable until the end of the scope.
class ScopedVariable
{
public:
    // The old value is copied, because the string that getenv returns may be overwritten by the
    // setenv call that follows.
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* saved = std::getenv(name))
            m_saved = saved;
        setenv(name, value, 1);
    }
    // Restores the saved value, or removes the variable if it was unset before.
    ~ScopedVariable()
    {
        if (m_saved)
            setenv(m_name, m_saved->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // always do.
    const char* m_name;
    std::optional<std::string> m_saved;
};

TEST(CountText, GroupsDigitsAsTheLocaleSays)
{
    struct Case { const char* locale; const char* text; };
    const Case cases[] = {{"en_US.UTF-8", "1,234,567"}, {"de_DE.UTF-8", "1.234.567"}, {"C", "1234567"}};
    std::string missing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        std::locale locale;
        // std::locale throws runtime_error for a name the system lacks; such locales are gathered
        // and skipped rather than failed.
        try {
            locale = std::locale(c.locale);
        } catch (const std::runtime_error&) {
            missing += std::string(" ") + c.locale;
            continue;
        }
        EXPECT_EQ(CountText(1234567, locale), c.text);
    }
    // The skip comes after the loop, so the installed locales are still checked before the missing
    // ones are reported.
    if (!missing.empty())
        GTEST_SKIP() << "locales not installed:" << missing;
}

TEST(CountText, UnusableUserLocaleFallsBackToClassic)
{
    // An unknown LC_ALL makes UserLocale fall back to the classic "C" locale, which groups no
    // digits.
    ScopedVariable bogus("LC_ALL", "xx_NOWHERE.bogus");
    const std::locale locale = UserLocale();
    EXPECT_EQ(locale.name(), "C");
    EXPECT_EQ(CountText(1234567, locale), "1234567");
}

} // namespace
