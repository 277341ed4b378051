/*
 * Implements a main window that routes numbered commands, shown as QActions and keyboard
 * shortcuts, through the active view, its document, the frame itself and the application in that
 * order. Every 250 ms it refreshes the enabled and checked state of each action. It also places
 * the window at an outer size asked for before the window manager's frame is known:
 * m_requestedSize stays valid from ApplyPlacement until FinishPlacement. While it is valid, moves
 * and sizes are not passed to OnMove and OnSize. LoadFrame is to be called once after construction
 * to set the title, icon, placement, accelerators and view.
 */
#include "framework/FrameWnd.h"

#include "framework/Document.h"
#include "framework/FrameExtents.h"
#include "framework/Resources.h"
#include "framework/StatusBar.h"
#include "framework/View.h"
#include "framework/WinApp.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include <algorithm>

namespace {
constexpr int IdleUpdateMs = 250;
constexpr int IdleMessageId = 57345;
}

CFrameWndEx::CFrameWndEx()
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(IdleUpdateMs);
    // Each tick reruns the update handlers for every action made so far, so enabled and checked
    // states follow changes that no command caused.
    connect(m_idleTimer, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
    BindBarCommand<QToolBar>(ID_VIEW_TOOLBAR);
    BindBarCommand<CMFCStatusBar>(ID_VIEW_STATUS_BAR);
}

template <typename Bar>
void CFrameWndEx::BindBarCommand(int id)
{
    // Toggles the first child bar of that type that is found. Nothing happens when the frame has
    // no such bar.
    OnCommand(id, [this] {
        if (auto* bar = findChild<Bar*>())
            bar->setVisible(!bar->isVisible());
    });
    OnUpdateCommand(id, [this](CCmdUI& ui) {
        auto* bar = findChild<Bar*>();
        ui.Enable(bar != nullptr);
        // isVisibleTo(this) reports the bar as shown even while the frame itself is hidden, so the
        // check mark is already right before the window appears.
        ui.SetCheck(bar && bar->isVisibleTo(this));
    });
}

CFrameWndEx::~CFrameWndEx()
{
    // Clears the application's main-window pointer so that it is not left pointing at a frame that
    // has been deleted.
    if (CWinAppEx* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

bool CFrameWndEx::LoadFrame(int resourceId, CDocument* document, CView* view)
{
    m_resourceId = resourceId;
    // Only the first line of the resource string becomes the title. The lines after it are
    // dropped.
    m_title = Resources().String(resourceId).section(QLatin1Char('\n'), 0, 0);
    CREATESTRUCT cs;
    // PreCreateWindow may change cs before the placement reads it. A false from PreCreateWindow,
    // like a nonzero OnCreate, abandons the load.
    if (!PreCreateWindow(cs))
        return false;
    setWindowIcon(Resources().Icon(resourceId));
    ApplyPlacement(cs);
    if (OnCreate() != 0)
        return false;
    InstallAccelerators();
    m_activeView = view;
    setCentralWidget(view);
    if (document)
        document->AddView(view);
    // The idle timer starts only once the view is in place, so no update runs against a frame that
    // has no view.
    m_idleTimer->start();
    return true;
}

bool CFrameWndEx::PreCreateWindow(CREATESTRUCT&)
{
    return true;
}

int CFrameWndEx::OnCreate()
{
    return 0;
}

void CFrameWndEx::OnMove(int, int)
{
}

void CFrameWndEx::OnSize(int, int, int)
{
}

void CFrameWndEx::OnUpdateFrameTitle()
{
    const CDocument* document = GetActiveDocument();
    const QString documentTitle = document ? document->GetTitle() : QString();
    // With no active document the title is the separator followed by the frame title.
    setWindowTitle(documentTitle + QStringLiteral(" - ") + m_title);
}

void CFrameWndEx::OnDropFiles(const QStringList& paths)
{
    // Only the first dropped path is opened, and the others are ignored.
    if (!paths.isEmpty())
        AfxGetApp()->OpenDocumentFile(paths.first());
}

QRect CFrameWndEx::GetWindowRect() const
{
    return frameGeometry();
}

QRect CFrameWndEx::GetClientRect() const
{
    // Like a client rectangle, it starts at 0,0 and has the size inside the frame.
    return QRect(QPoint(0, 0), size());
}

void CFrameWndEx::SetWindowSize(int cx, int cy)
{
    // While placement is pending the frame is not yet known, so the outer size is stored and the
    // assumed frame is subtracted from it. A client width kept by SetClientWidth is dropped in
    // favour of this size.
    if (m_requestedSize.isValid()) {
        m_requestedSize = QSize(cx, cy);
        m_requestedClientWidth = -1;
        resize(m_requestedSize.shrunkBy(m_assumedFrame));
        return;
    }
    // Once the window is placed, the frame is the difference between the outer and inner sizes.
    // For 800x600 with a frame of 16 across and 38 down, the window is resized to 784x562.
    const QSize margins = frameGeometry().size() - geometry().size();
    resize(cx - margins.width(), cy - margins.height());
}

void CFrameWndEx::SetClientWidth(int cx)
{
    // Until the window is placed its frame is not known; the placement keeps this width then.
    if (m_requestedSize.isValid())
        m_requestedClientWidth = cx;
    resize(cx, height());
}

CDocument* CFrameWndEx::GetActiveDocument() const
{
    return m_activeView ? m_activeView->GetDocument() : nullptr;
}

void CFrameWndEx::DestroyWindow()
{
    // The timer stops first so that no idle update runs while the frame is being taken apart.
    m_idleTimer->stop();
    if (m_activeView) {
        if (CDocument* document = m_activeView->GetDocument())
            document->RemoveView(m_activeView);
    }
    hide();
    // The frame is deleted later rather than at once, because closeEvent calls this while the
    // frame is still handling that event.
    deleteLater();
}

bool CFrameWndEx::OnCmdMsg(int id)
{
    // The first target that handles the id ends the search, so a view's handler hides the same id
    // in the document, the frame and the application.
    if (m_activeView && m_activeView->OnCmdMsg(id))
        return true;
    if (CDocument* document = GetActiveDocument(); document && document->OnCmdMsg(id))
        return true;
    if (CCmdTarget::OnCmdMsg(id))
        return true;
    CWinAppEx* app = AfxGetApp();
    return app && app->OnCmdMsg(id);
}

bool CFrameWndEx::OnUpdateCmdMsg(CCmdUI& ui)
{
    // Follows the same order as OnCmdMsg, so a command's state comes from the target that would
    // run it.
    if (m_activeView && m_activeView->OnUpdateCmdMsg(ui))
        return true;
    if (CDocument* document = GetActiveDocument(); document && document->OnUpdateCmdMsg(ui))
        return true;
    if (CCmdTarget::OnUpdateCmdMsg(ui))
        return true;
    CWinAppEx* app = AfxGetApp();
    return app && app->OnUpdateCmdMsg(ui);
}

CCmdUI CFrameWndEx::QueryCommand(int id)
{
    CCmdUI ui(id);
    OnUpdateCmdMsg(ui);
    return ui;
}

bool CFrameWndEx::ExecuteCommand(int id)
{
    // A disabled command is not run, and this covers shortcuts and actions alike.
    if (!QueryCommand(id).IsEnabled())
        return false;
    const bool handled = OnCmdMsg(id);
    // States are refreshed at once rather than at the next timer tick, since the command may have
    // changed them.
    UpdateCommandUI();
    return handled;
}

QAction* CFrameWndEx::CommandAction(int id)
{
    // The reference into the map creates the entry on first use, so each id gets exactly one
    // action, parented to the frame.
    QAction*& action = m_actions[id];
    if (!action) {
        action = new QAction(this);
        action->setData(id);
        action->setStatusTip(Resources().Prompt(id));
        action->setToolTip(Resources().ToolTip(id));
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    }
    return action;
}

void CFrameWndEx::UpdateCommandUI()
{
    for (auto& [id, action] : m_actions) {
        const CCmdUI ui = QueryCommand(id);
        action->setEnabled(ui.IsEnabled());
        // Once an action has been checked it stays checkable, so unchecking it later leaves an
        // empty check box rather than removing the box.
        action->setCheckable(ui.IsChecked() || action->isCheckable());
        action->setChecked(ui.IsChecked());
    }
    if (auto* status = findChild<CMFCStatusBar*>())
        status->UpdateIndicators();
    if (menuBar())
        menuBar()->update();
}

void CFrameWndEx::SetMessageText(const QString& text)
{
    // An empty text puts back the idle message from the resources.
    if (auto* status = findChild<CMFCStatusBar*>())
        status->SetMessageText(text.isEmpty() ? Resources().String(IdleMessageId) : text);
}

void CFrameWndEx::SetInfoText(const QString& text)
{
    if (auto* status = findChild<CMFCStatusBar*>())
        status->SetInfoText(text);
}

int CFrameWndEx::GrowWidthOnScreen(int cx)
{
    // Nothing grows while the window is maximised or full-screen, when there is no screen, or when
    // the width asked for is not positive. The return value is the width actually added.
    if (isMaximized() || isFullScreen() || cx <= 0 || !screen())
        return 0;
    const QRect available = screen()->availableGeometry();
    const QRect outer = frameGeometry();
    // Growth is capped by the room left on the screen. If 300 is asked for and 200 is spare, the
    // window grows by 200.
    const int growth = std::clamp(available.width() - outer.width(), 0, cx);
    if (growth == 0)
        return 0;
    // If the wider window would pass the screen's right edge, it moves left by the overflow, but
    // not past the left edge. An outer right of 1800, a growth of 200 and an available right of
    // 1919 move it 81 to the left.
    const int overflow = outer.right() + growth - available.right();
    if (overflow > 0)
        move(std::max(available.left(), outer.left() - overflow), outer.top());
    resize(width() + growth, height());
    return growth;
}

bool CFrameWndEx::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // Handled here so that each tip goes through SetMessageText, where an empty tip, sent as
        // the pointer leaves an action, puts the idle message back.
        SetMessageText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// Until the window is placed, moves and sizes are the window manager's steps, not the user's.
void CFrameWndEx::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (!m_requestedSize.isValid())
        OnMove(x(), y());
}

void CFrameWndEx::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!m_requestedSize.isValid())
        OnSize(SizeTypeNow(), width(), height());
}

void CFrameWndEx::closeEvent(QCloseEvent* event)
{
    // What the window leaves is the placement the next one of its kind opens at.
    if (!m_requestedSize.isValid()) {
        OnMove(x(), y());
        OnSize(SizeTypeNow(), width(), height());
    }
    CWinAppEx* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The close is ignored in both branches because DestroyWindow hides and deletes the frame
        // itself. For the main window, all documents are closed first, and the application is told
        // to quit afterwards.
        event->ignore();
        app->CloseAllDocuments();
        DestroyWindow();
        app->Quit();
        return;
    }
    event->ignore();
    DestroyWindow();
}

void CFrameWndEx::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry URLs are accepted, and dropEvent then keeps only the local files among
    // them.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CFrameWndEx::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    // The frame is activated so that it is in front when the dropped file opens.
    activateWindow();
    OnDropFiles(paths);
}

void CFrameWndEx::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The window is not mapped yet: size it so that its frame will make the outer size asked for.
    if (m_requestedSize.isValid() && !m_awaitingExpose) {
        const QPoint framePosition = pos();
        const std::optional<QMargins> announced = RequestFrameExtents(*this);
        // Without an answer from the window manager, the frame Qt reports now is assumed, and
        // FinishPlacement corrects it once the window is exposed.
        m_assumedFrame = announced.value_or(CurrentFrame());
        ResizeToRequested();
        // Mapped before the toolkit knows its frame, the window is put where its client area is
        // asked to be.
        if (announced && testAttribute(Qt::WA_Moved))
            move(framePosition + QPoint(announced->left(), announced->top()));
        // Marks the placement as started, so a second showEvent before the first expose neither
        // asks again nor resizes again.
        m_awaitingExpose = true;
        // The filter goes on the QWindow because expose events are delivered to it, not to the
        // widget.
        windowHandle()->installEventFilter(this);
    }
}

bool CFrameWndEx::eventFilter(QObject* watched, QEvent* event)
{
    // Only an expose that leaves the window actually exposed finishes the placement. Every event
    // is still passed on to QMainWindow.
    if (watched == windowHandle() && event->type() == QEvent::Expose && m_awaitingExpose
        && windowHandle()->isExposed())
        FinishPlacement();
    return QMainWindow::eventFilter(watched, event);
}

// Once the window is shown its frame is known: a frame other than the one assumed gets the
// outer size corrected, and from then on the window's moves and sizes are the user's.
void CFrameWndEx::FinishPlacement()
{
    m_awaitingExpose = false;
    windowHandle()->removeEventFilter(this);
    const QMargins frame = CurrentFrame();
    if (frame != m_assumedFrame) {
        m_assumedFrame = frame;
        ResizeToRequested();
    }
    m_requestedSize = QSize();
    m_requestedClientWidth = -1;
    // The final position and size are reported once here, since none were reported while the
    // placement was pending.
    OnMove(x(), y());
    OnSize(SizeTypeNow(), width(), height());
}

void CFrameWndEx::ResizeToRequested()
{
    // A requested 800x600 with a frame of 8, 30, 8, 8 gives a client of 784x562. A width kept from
    // SetClientWidth then replaces the 784.
    QSize client = m_requestedSize.shrunkBy(m_assumedFrame);
    if (m_requestedClientWidth >= 0)
        client.setWidth(m_requestedClientWidth);
    resize(client);
}

QMargins CFrameWndEx::CurrentFrame() const
{
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    // Each side is the gap between the outer and inner rectangles. QRect's right and bottom are
    // inclusive on both rectangles, so their differences are still the frame widths.
    return QMargins(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                    outer.bottom() - client.bottom());
}

void CFrameWndEx::ApplyPlacement(const CREATESTRUCT& cs)
{
    // Without a primary screen, a 1024x768 area is assumed.
    const QRect available = QGuiApplication::primaryScreen()
        ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // A default size is three fifths of the available area, so 1920x1040 gives 1152x624.
    const int cx = cs.cx == CW_USEDEFAULT ? available.width() * 3 / 5 : cs.cx;
    const int cy = cs.cy == CW_USEDEFAULT ? available.height() * 3 / 5 : cs.cy;
    resize(cx, cy);
    m_requestedSize = QSize(cx, cy);
    // With neither coordinate given, the window manager places the window. With only one given,
    // the other is set an eighth of the screen in from the edge.
    if (cs.x != CW_USEDEFAULT || cs.y != CW_USEDEFAULT) {
        const int left = cs.x == CW_USEDEFAULT ? available.left() + available.width() / 8 : cs.x;
        const int top = cs.y == CW_USEDEFAULT ? available.top() + available.height() / 8 : cs.y;
        move(left, top);
    }
}

void CFrameWndEx::InstallAccelerators()
{
    const auto* keys = Resources().Accelerators(m_resourceId);
    // A resource without an accelerator table installs no shortcuts.
    if (!keys)
        return;
    for (const Accelerator& key : *keys) {
        auto* shortcut = new QAction(this);
        shortcut->setShortcut(key.keys);
        // With WindowShortcut, the keys work while any widget in this window has focus.
        shortcut->setShortcutContext(Qt::WindowShortcut);
        const int id = key.command;
        // Shortcuts also go through ExecuteCommand, so a disabled command's keys do nothing.
        connect(shortcut, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        addAction(shortcut);
    }
}

int CFrameWndEx::SizeTypeNow() const
{
    if (isMinimized())
        return SIZE_MINIMIZED;
    if (isMaximized())
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}
