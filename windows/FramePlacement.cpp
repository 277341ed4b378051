/*
 * Restores and stores a frame's outer rectangle under the four parameter keys of its kind.
 * PreCreateWindow reads the stored values into the create struct and then lets Cascade shift the
 * position past any same-kind frame already standing there. OnMove and OnSize write the position
 * and the size back as the user changes them. Two frames are of the same kind only when they hold
 * the very same PlacementKeys object, compared by address.
 */
#include "windows/FramePlacement.h"

#include "framework/View.h"
#include "settings/ParameterStore.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

bool CPlacedFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // Each value falls back to the proposed one when it has not been stored, so a first run keeps
    // the system's proposal.
    cs.x = ParameterStore::GetInt(m_keys.left, cs.x);
    cs.y = ParameterStore::GetInt(m_keys.top, cs.y);
    cs.cx = ParameterStore::GetInt(m_keys.width, cs.cx);
    cs.cy = ParameterStore::GetInt(m_keys.height, cs.cy);
    Cascade(cs);
    return CFrameWndEx::PreCreateWindow(cs);
}

const CPlacedFrame* CPlacedFrame::FrameAt(QPoint topLeft) const
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const auto* frame = dynamic_cast<const CPlacedFrame*>(window);
        // The same kind means the same keys object by address, not equal key strings. Hidden
        // frames do not count, and only the outer rectangle's top-left corner is compared.
        if (frame && frame != this && &frame->m_keys == &m_keys && frame->isVisible()
            && frame->GetWindowRect().topLeft() == topLeft)
            return frame;
    }
    return nullptr;
}

void CPlacedFrame::Cascade(CREATESTRUCT& cs) const
{
    // A position left to the system default is not cascaded, since there is no point to compare.
    if (cs.x == CW_USEDEFAULT || cs.y == CW_USEDEFAULT)
        return;
    const QScreen* screen = QGuiApplication::screenAt(QPoint(cs.x, cs.y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    QPoint place(cs.x, cs.y);
    // As many steps as there can be windows in the way, and a start over from the corner.
    for (int step = 0; step < 100; ++step) {
        const CPlacedFrame* there = FrameAt(place);
        if (!there)
            break;
        // The title bar height is the gap between the client top and the frame top; when that gap
        // is zero, the style's title bar metric is used instead.
        const int titleBar = there->geometry().top() - there->frameGeometry().top();
        const int offset = titleBar > 0 ? titleBar : style()->pixelMetric(QStyle::PM_TitleBarHeight);
        place += QPoint(offset, offset);
        // A default width or height counts as 0, so only the point itself must fit within the
        // available area.
        const QSize size(cs.cx == CW_USEDEFAULT ? 0 : cs.cx, cs.cy == CW_USEDEFAULT ? 0 : cs.cy);
        if (!available.isEmpty() && !available.contains(QRect(place, size)))
            place = available.topLeft();
    }
    cs.x = place.x();
    cs.y = place.y();
}

void CPlacedFrame::OnMove(int x, int y)
{
    CFrameWndEx::OnMove(x, y);
    // Minimised and maximised positions are not stored, so the next open uses the last normal
    // position.
    if (IsIconic() || IsZoomed())
        return;
    const QRect rect = GetWindowRect();
    ParameterStore::SetInt(m_keys.left, rect.left());
    ParameterStore::SetInt(m_keys.top, rect.top());
}

void CPlacedFrame::OnSize(int sizeType, int cx, int cy)
{
    CFrameWndEx::OnSize(sizeType, cx, cy);
    // Only sizes in the restored state are stored; maximising or minimising leaves the stored size
    // alone.
    if (sizeType != SIZE_RESTORED)
        return;
    const QRect rect = GetWindowRect();
    ParameterStore::SetInt(m_keys.width, rect.width());
    ParameterStore::SetInt(m_keys.height, rect.height());
}
