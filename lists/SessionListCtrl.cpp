#include "lists/SessionListCtrl.h"

#include "recording/CountText.h"
#include "recording/SampleText.h"

#include <algorithm>

namespace {
enum Column { IndexColumn, StartColumn, EndColumn, SamplesColumn };
}

void CSessionListCtrl::PreSubclassWindow()
{
    ShowHorizontalScrollBar(false);
    InsertColumn(IndexColumn, QStringLiteral("Index"), LVCFMT_LEFT, 0);
    InsertColumn(StartColumn, QStringLiteral("Start"), LVCFMT_CENTER);
    InsertColumn(EndColumn, QStringLiteral("End"), LVCFMT_CENTER);
    InsertColumn(SamplesColumn, QStringLiteral("Samples "), LVCFMT_RIGHT);
}

void CSessionListCtrl::OnSize(int, int cx, int)
{
    ShowHorizontalScrollBar(false);
    const int w = (4 * cx) / 10;
    SetColumnWidth(StartColumn, w);
    SetColumnWidth(EndColumn, w);
    SetColumnWidth(SamplesColumn, cx - 2 * w);
}

void CSessionListCtrl::SetSessions(const std::vector<SessionPtr>& sessions)
{
    m_firstData += static_cast<qintptr>(m_shownCount);
    m_sessions = &sessions;
    m_shownCount = sessions.size();
    ResetRows();
}

SessionPtr CSessionListCtrl::GetSelectedSession() const
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return {};
    return m_sessions->at(static_cast<std::size_t>(row));
}

int CSessionListCtrl::RowCount() const
{
    // The sessions may change before they are handed on again.
    return m_sessions ? static_cast<int>(std::min(m_shownCount, m_sessions->size())) : 0;
}

QString CSessionListCtrl::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount())
        return {};
    const CSession& session = *(*m_sessions)[static_cast<std::size_t>(row)];
    switch (column) {
    case StartColumn: return QString::fromStdString(TimeText(session.StartTime));
    case EndColumn: return QString::fromStdString(TimeText(session.EndTime));
    case SamplesColumn: return QString::fromStdString(UserCountText(static_cast<std::uint32_t>(session.SampleCount)));
    default: return {};
    }
}

qintptr CSessionListCtrl::RowData(int row) const
{
    return m_firstData + row;
}
