/*
 * Builds the menu bar and its popups from a menu resource, using the frame's one action per
 * command, so menus and other bars share each QAction's state. Each popup asks the frame to
 * refresh command state when it opens. A recent-files item becomes numbered entries, made anew on
 * every opening. The bar also boxes checked top-level commands and clears the status tip when the
 * pointer leaves.
 */
#include "framework/MenuBar.h"

#include "framework/FrameWnd.h"
#include "framework/RecentFileList.h"
#include "framework/WinApp.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QStatusTipEvent>

namespace {

void FillRecentFiles(QMenu* menu, QAction* before, const MenuItem& item, CFrameWndEx* frame)
{
    const QStringList files = AfxGetApp()->RecentFiles().Files();
    // With no files a disabled entry with the item's own text stands in.
    if (files.isEmpty()) {
        auto* placeholder = new QAction(item.text, menu);
        placeholder->setEnabled(false);
        menu->insertAction(before, placeholder);
        return;
    }
    for (int i = 0; i < files.size(); ++i) {
        // File i takes command id item.id + i, e.g. the third file gets item.id + 2 and the text
        // "&3 " plus its shortened path, with the full path as status tip.
        QAction* action = frame->CommandAction(item.id + i);
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(ShortenedPath(files[i])));
        action->setStatusTip(files[i]);
        menu->insertAction(before, action);
    }
}

// The recent-file entries are made anew whenever the menu opens.
void BindRecentFiles(QMenu* menu, const MenuItem& item, CFrameWndEx* frame)
{
    // A hidden separator keeps the place where the entries go, since they are inserted only when
    // the menu opens.
    auto* marker = menu->addSeparator();
    marker->setVisible(false);
    auto entries = std::make_shared<QList<QAction*>>();
    // Removes last opening's entries, fills anew, and records whatever the fill added so the next
    // opening can remove it.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, marker, item, frame, entries] {
        for (QAction* old : *entries)
            menu->removeAction(old);
        const QList<QAction*> before = menu->actions();
        FillRecentFiles(menu, marker, item, frame);
        entries->clear();
        for (QAction* action : menu->actions())
            if (!before.contains(action))
                entries->append(action);
    });
}

} // namespace

void FillMenu(QMenu* menu, const std::vector<MenuItem>& items, CFrameWndEx* frame)
{
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Command: {
            QAction* action = frame->CommandAction(item.id);
            action->setText(item.text);
            menu->addAction(action);
            break;
        }
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Kind::Popup:
            FillMenu(menu->addMenu(item.text), item.items, frame);
            break;
        case MenuItem::Kind::RecentFiles:
            BindRecentFiles(menu, item, frame);
            break;
        }
    }
    // Qt calls slots in connection order, so a recent-files fill connected above runs before this
    // state refresh.
    QObject::connect(menu, &QMenu::aboutToShow, frame, [frame] { frame->UpdateCommandUI(); });
}

bool CMFCMenuBar::Create(CFrameWndEx* frame, int menuId)
{
    const auto* items = Resources().Menu(menuId);
    // An unknown menu id leaves the frame without this bar.
    if (!items)
        return false;
    for (const MenuItem& item : *items) {
        // At the top level only popups and commands are used; separators and recent-file items are
        // skipped.
        if (item.kind == MenuItem::Kind::Popup) {
            auto* menu = new QMenu(item.text, this);
            FillMenu(menu, item.items, frame);
            addMenu(menu);
        } else if (item.kind == MenuItem::Kind::Command) {
            QAction* action = frame->CommandAction(item.id);
            action->setText(item.text);
            addAction(action);
        }
    }
    // The frame takes ownership of the bar.
    frame->setMenuBar(this);
    return true;
}

void CMFCMenuBar::paintEvent(QPaintEvent* event)
{
    QMenuBar::paintEvent(event);
    QPainter painter(this);
    for (QAction* action : actions()) {
        // Only checked commands placed directly on the bar are boxed, not popup titles.
        if (action->menu() || !action->isChecked())
            continue;
        const QRect box = actionGeometry(action).adjusted(1, 2, -2, -3);
        painter.setPen(palette().color(QPalette::Highlight));
        QColor fill = palette().color(QPalette::Highlight);
        // A translucent fill, alpha 48 of 255, under a solid highlight border.
        fill.setAlpha(48);
        painter.setBrush(fill);
        painter.drawRect(box);
    }
}

void CMFCMenuBar::leaveEvent(QEvent* event)
{
    QMenuBar::leaveEvent(event);
    // While a popup from the bar is open its status tip stays; otherwise an empty status tip is
    // sent to the window.
    if (activeAction() && activeAction()->menu())
        return;
    QStatusTipEvent idle{QString()};
    QCoreApplication::sendEvent(window(), &idle);
}
