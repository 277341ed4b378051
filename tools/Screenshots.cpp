// Makes the README's pictures from the demo recording: run under an X server (Xvfb).
//   kovelo-screenshots DEMO.kvd OUTDIR
#include "app/KoveloApp.h"
#include "app/Resource.h"
#include "framework/FrameWnd.h"
#include "windows/EventsPane.h"
#include "windows/KoveloView.h"
#include "windows/SessionChartPane.h"
#include "windows/SessionDoc.h"
#include "windows/SessionView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// Sleeps first, then pumps the event queue ten times, so that queued layout, repaints and timers
// run before a picture is taken.
void Settle(int milliseconds = 300)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

bool Save(QWidget* window, const QString& path)
{
    Settle();
    // grab() renders the widget itself rather than reading the screen, so tooltips and popups over
    // it never appear in these pictures.
    return window->grab().save(path, "PNG", 9);
}

// The screen around a window, so that tooltips and popups over it show.
bool SaveScreenArea(const QRect& area, const QString& path)
{
    // Waits longer than the default, so that the tooltip shown just before has appeared on the
    // screen before it is read.
    Settle(800);
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(path, "PNG", 9);
}

// Compares column 3 as integers, with text that is not a number counting as 0. It starts from row
// 0 and keeps the earlier row on a tie, so an empty or one-row list gives 0.
int LongestSessionRow(const CSessionListCtrl& list)
{
    int longest = 0;
    for (int row = 1; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, 3).toInt() > list.GetItemText(longest, 3).toInt())
            longest = row;
    return longest;
}

CFrameWndEx* NewestSessionFrame(CFrameWndEx* mainFrame)
{
    // Returns the first visible frame other than the main one, so it picks the intended frame only
    // while a single session frame is open, as after the one expand below.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* frame = dynamic_cast<CFrameWndEx*>(widget); frame && frame != mainFrame && frame->isVisible())
            return frame;
    return nullptr;
}

void ShowToolTipOnFirstSummary(CSampleListCtrl& list)
{
    for (int row = 0; row < list.GetItemCount(); ++row) {
        // Rows whose item data is 1 are skipped; the tooltip goes to the first other row.
        if (list.GetItemData(row) == 1)
            continue;
        // Scrolls first, so that visualRect gives the cell's place in the viewport and the point
        // lies inside it.
        list.scrollTo(list.model()->index(row, 3));
        Settle();
        const QPoint point = list.visualRect(list.model()->index(row, 3)).center();
        // Sends the tooltip event directly to the viewport, as the cursor would, at the centre of
        // column 3.
        QHelpEvent event(QEvent::ToolTip, point, list.viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(list.viewport(), &event);
        return;
    }
}

// The real Export dialog, in the recording's folder, which holds an earlier export.
bool ExportDialog(CSessionView& view, const QDir& folder, const QString& path)
{
    // Opening for writing creates an empty file, so the dialog's folder holds one file besides the
    // recording.
    QFile earlier(folder.filePath(QStringLiteral("2015-0128-0632.csv")));
    earlier.open(QIODevice::WriteOnly);
    earlier.close();
    bool saved = false;
    // The timer is armed before OnExport, because it fires while the dialog is open. If no modal
    // widget exists by then, saved stays false.
    QTimer::singleShot(500, [&saved, path] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        dialog->resize(720, 420);
        saved = Save(dialog, path);
        // Closing the dialog lets OnExport return, so that saved can be read.
        dialog->close();
    });
    view.OnExport();
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    if (argc != 3) {
        std::fputs("usage: kovelo-screenshots DEMO.kvd OUTDIR\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    // The temporary folder and everything in it are removed when main returns.
    QTemporaryDir scratch;
    // The demo recording in a folder of its own, where save dialogs start.
    QDir folder(scratch.path());
    folder.mkdir(QStringLiteral("recordings"));
    folder.cd(QStringLiteral("recordings"));
    const QString demo = folder.filePath(QStringLiteral("demo.kvd"));
    QFile::copy(QString::fromLocal8Bit(argv[1]), demo);

    AppEnvironment environment;
    environment.executablePath = scratch.filePath(QStringLiteral("Kovelo"));
    environment.configHome = scratch.filePath(QStringLiteral("config"));
    environment.arguments = {demo};
    // Keeps the run apart from the desktop; executablePath and configHome both point into the
    // scratch folder.
    environment.integrateWithDesktop = false;
    CKoveloApp app(environment);
    if (!app.InitInstance())
        return 2;
    CFrameWndEx* mainFrame = app.m_pMainWnd;
    mainFrame->setGeometry(20, 20, 900, 560);
    auto* mainView = dynamic_cast<CKoveloView*>(mainFrame->GetActiveView());
    mainView->m_sessionList.SelectItem(LongestSessionRow(mainView->m_sessionList));
    // Each later Save comes before && ok, so every picture is still attempted after an earlier one
    // fails.
    bool ok = Save(mainFrame, out.filePath(QStringLiteral("main-window.png")));

    mainView->OnExpandSession();
    CFrameWndEx* sessionFrame = NewestSessionFrame(mainFrame);
    sessionFrame->move(40, 40);
    sessionFrame->resize(sessionFrame->width(), 460);
    ok = Save(sessionFrame, out.filePath(QStringLiteral("session-raw.png"))) && ok;

    auto* sessionView = dynamic_cast<CSessionView*>(sessionFrame->GetActiveView());
    sessionView->GetDocument()->OnFilter();
    // Refreshes the frame's command states after the filter call, before the picture.
    sessionFrame->UpdateCommandUI();
    ShowToolTipOnFirstSummary(sessionView->m_sampleList);
    ok = SaveScreenArea(sessionFrame->frameGeometry(), out.filePath(QStringLiteral("session-filtered.png"))) && ok;

    sessionView->GetDocument()->OnFilter();
    sessionFrame->resize(sessionFrame->width(), 760);
    sessionFrame->ExecuteCommand(ID_SESSION_CHART);
    ok = Save(sessionFrame, out.filePath(QStringLiteral("chart.png"))) && ok;

    // The longest event of cell K, selected: its sample in the list, the cursor and its
    // outlined run.
    sessionFrame->ExecuteCommand(ID_SESSION_EVENTS);
    CEventsPane* events = sessionView->m_eventsPane;
    events->m_cellChoice.setCurrentIndex(11);
    events->m_table.sortByColumn(CCellEventModel::DurationColumn, Qt::DescendingOrder);
    // After the descending sort by duration, row 0 is the longest event.
    events->SelectRow(0);
    ok = Save(sessionFrame, out.filePath(QStringLiteral("events.png"))) && ok;
    // A range of the session's second fifth, Ctrl+dragged on the chart: its strip, its shading
    // and its events.
    events->m_cellChoice.setCurrentIndex(0);
    events->m_table.sortByColumn(CCellEventModel::SetColumn, Qt::AscendingOrder);
    CSessionChart& chart = sessionView->m_chartPane->m_chart;
    chart.ShowWholeSession();
    const TimeRange whole = chart.VisibleRange();
    // The selection covers 0.2 to 0.4 of the visible span. For a range from 0 to 100 seconds, that
    // is 20 to 40 seconds.
    chart.SelectRange(whole.from + whole.Span() * 0.2, whole.from + whole.Span() * 0.4);
    ok = Save(sessionFrame, out.filePath(QStringLiteral("range.png"))) && ok;
    chart.ClearRange();
    sessionFrame->ExecuteCommand(ID_SESSION_EVENTS);

    ok = ExportDialog(*sessionView, folder, out.filePath(QStringLiteral("export-dialog.png"))) && ok;
    app.CloseAllDocuments();
    // Exits with 1 if any picture failed to save.
    return ok ? 0 : 1;
}
