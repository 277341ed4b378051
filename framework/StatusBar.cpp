/*
 * Builds the status bar's panes from a list of ids. A separator id makes the stretching message
 * label. Any other id makes a sunken, centred label sized to its resource string and kept at the
 * right. Each indicator label is enabled only while its lock key is known to be on. An info label
 * is created on first use and placed between the message pane and the indicators.
 */
#include "framework/StatusBar.h"

#include "framework/FrameWnd.h"
#include "framework/LockKeys.h"
#include "framework/Resources.h"

#include <QLabel>

bool CMFCStatusBar::Create(CFrameWndEx* frame)
{
    setParent(frame);
    setSizeGripEnabled(true);
    frame->setStatusBar(this);
    return true;
}

bool CMFCStatusBar::SetIndicators(const std::vector<int>& ids)
{
    for (const int id : ids) {
        if (id == ID_SEPARATOR) {
            m_message = new QLabel(Resources().String(57345), this);
            // A minimum width of 1 lets a long message shrink its pane instead of widening the
            // bar.
            m_message->setMinimumWidth(1);
            addWidget(m_message, 1);
            m_panes.emplace_back(id, m_message);
            continue;
        }
        const QString text = Resources().String(id);
        // An id with no string fails the whole call, and the panes already added stay in place.
        if (text.isEmpty())
            return false;
        auto* pane = new QLabel(text, this);
        pane->setAlignment(Qt::AlignCenter);
        // The width is the text's advance plus 12 pixels, so the frame never crowds or cuts the
        // label.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text) + 12);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        addPermanentWidget(pane);
        m_panes.emplace_back(id, pane);
    }
    UpdateIndicators();
    return true;
}

void CMFCStatusBar::SetMessageText(const QString& text)
{
    if (m_message)
        m_message->setText(text);
}

QString CMFCStatusBar::MessageText() const
{
    return m_message ? m_message->text() : QString();
}

void CMFCStatusBar::SetInfoText(const QString& text)
{
    if (!m_info) {
        m_info = new QLabel(this);
        m_info->setAlignment(Qt::AlignCenter);
        // First of the permanent widgets, which come after the message pane.
        insertPermanentWidget(m_message ? 1 : 0, m_info);
    }
    m_info->setText(text);
    m_info->setVisible(!text.isEmpty());
}

QString CMFCStatusBar::InfoText() const
{
    return m_info ? m_info->text() : QString();
}

QString CMFCStatusBar::PaneText(int pane) const
{
    // at throws std::out_of_range for an index outside 0..PaneCount()-1.
    return m_panes.at(pane).second->text();
}

void CMFCStatusBar::UpdateIndicators()
{
    for (auto& [id, label] : m_panes) {
        if (id == ID_SEPARATOR)
            continue;
        const std::optional<bool> on = LockKeyOn(id);
        // An unknown lock state shows the indicator dimmed, and a tooltip says why.
        label->setEnabled(on.value_or(false));
        label->setToolTip(on ? QString() : QStringLiteral("The lock state is not known on this display"));
    }
}
