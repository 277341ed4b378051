/*
 * Lists sessions virtually, with sorting. SetSessions keeps a pointer to the caller's vector and
 * builds m_order, which maps rows to session positions under the current sort column. CellText,
 * RowData and GetSelectedSession then translate each row through PositionAt. SortItems recomputes
 * the order and hands the list a map from old rows to new rows rather than rebuilding the list.
 * OnSize sizes the number column from the digit count of the shown sessions. m_firstData carries
 * on across SetSessions calls, so item data never repeats from one set of sessions to the next.
 */
#include "lists/SessionListCtrl.h"

#include "framework/View.h"
#include "recording/CountText.h"
#include "recording/SampleText.h"

#include <QHeaderView>

#include <algorithm>
#include <tuple>

namespace {

enum Column { IndexColumn, StartColumn, EndColumn, SamplesColumn, NumberColumn };

// Undecodable times sort before every time.
std::tuple<bool, boost::posix_time::ptime> TimeKey(const boost::posix_time::ptime& time)
{
    // The pair compares the flag first. Undecodable times get false and an identical default time,
    // so they tie with one another, and under stable_sort they keep file order among themselves.
    return {!time.is_special(), time.is_special() ? boost::posix_time::ptime() : time};
}

} // namespace

void CSessionListCtrl::PreSubclassWindow()
{
    SetSingleSelection(false);
    ShowHorizontalScrollBar(false);
    InsertColumn(IndexColumn, QStringLiteral("Index"), LVCFMT_LEFT, 0);
    InsertColumn(StartColumn, QStringLiteral("Start"), LVCFMT_CENTER);
    InsertColumn(EndColumn, QStringLiteral("End"), LVCFMT_CENTER);
    InsertColumn(SamplesColumn, QStringLiteral("Samples "), LVCFMT_RIGHT);
    // Added after the others, so that theirs keep their places; shown first.
    InsertColumn(NumberColumn, QStringLiteral("#"), LVCFMT_RIGHT);
    // Only the visual position moves: the # section shows where Start was, while its logical index
    // stays NumberColumn.
    horizontalHeader()->moveSection(NumberColumn, StartColumn);
    // Index -1 marks no column as sorted, which matches m_sortColumn -1, so the list starts in
    // file order.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorShown(true);
    setSortingEnabled(true);
}

void CSessionListCtrl::OnSize(int, int cx, int)
{
    ShowHorizontalScrollBar(false);
    // The number column is capped at the window width. For example, cx 500 and a number width of
    // 60 give rest 440, 176 each for Start and End, and 88 for Samples.
    const int number = std::min(NumberWidth(), std::max(cx, 0));
    const int rest = cx - number;
    const int w = (4 * rest) / 10;
    SetColumnWidth(NumberColumn, number);
    SetColumnWidth(StartColumn, w);
    SetColumnWidth(EndColumn, w);
    SetColumnWidth(SamplesColumn, rest - 2 * w);
}

int CSessionListCtrl::NumberWidth() const
{
    // Counts the digits of the shown count, at least 1. For example, 12345 sessions give 5 digits,
    // so the width of nine zeros, unless "  #  " is wider.
    const int digits = static_cast<int>(std::to_string(std::max<std::size_t>(m_shownCount, 1)).size());
    return std::max(GetStringWidth(QStringLiteral("  #  ")), GetStringWidth(QString(digits + 4, QLatin1Char('0'))));
}

void CSessionListCtrl::SetSessions(const std::vector<SessionPtr>& sessions)
{
    // For example, 10 sessions followed by 4 sessions: the second list's item data starts at 10,
    // continuing from the first.
    m_firstData += static_cast<qintptr>(m_shownCount);
    m_sessions = &sessions;
    m_shownCount = sessions.size();
    // The order is rebuilt before ResetRows so that rows are read through it. OnSize runs last
    // because NumberWidth depends on the new m_shownCount.
    m_order = SortedOrder(m_sortColumn, m_ascending);
    ResetRows();
    OnSize(SIZE_RESTORED, viewport()->width(), viewport()->height());
}

SessionPtr CSessionListCtrl::GetSelectedSession() const
{
    // GetNextItem(-1, …) returns the first selected row or -1. at() still throws if the vector has
    // since shrunk below the position.
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || row >= RowCount())
        return {};
    return m_sessions->at(PositionAt(row));
}

int CSessionListCtrl::RowCount() const
{
    // The sessions may change before they are handed on again.
    return m_sessions ? static_cast<int>(std::min(m_shownCount, m_sessions->size())) : 0;
}

QString CSessionListCtrl::CellText(int row, int column) const
{
    // The position is checked against the vector's current size too, because m_order, built at
    // SetSessions, may point past a vector that has since shrunk.
    if (row < 0 || row >= RowCount() || PositionAt(row) >= m_sessions->size())
        return {};
    const std::size_t position = PositionAt(row);
    const CSession& session = *(*m_sessions)[position];
    switch (column) {
    case StartColumn: return QString::fromStdString(TimeText(session.StartTime));
    case EndColumn: return QString::fromStdString(TimeText(session.EndTime));
    case SamplesColumn: return QString::fromStdString(UserCountText(static_cast<std::uint32_t>(session.SampleCount)));
    // The number is the 1-based file position, so it stays with its session whatever the sort.
    case NumberColumn: return QString::number(position + 1);
    default: return {};
    }
}

qintptr CSessionListCtrl::RowData(int row) const
{
    return row >= 0 && row < RowCount() ? m_firstData + static_cast<qintptr>(PositionAt(row)) : 0;
}

void CSessionListCtrl::SortItems(int column, bool ascending)
{
    // The column and direction are remembered so that the next SetSessions sorts new sessions the
    // same way.
    m_sortColumn = column;
    m_ascending = ascending;
    std::vector<std::size_t> order = SortedOrder(column, ascending);
    // If the row count changed since m_order was built, the rows cannot be mapped one to one, so
    // they are reset.
    if (order.size() != m_order.size()) {
        m_order = std::move(order);
        ResetRows();
        return;
    }
    // rowOf inverts the new order (position to new row), and newRow maps each current row to its
    // new row. For example, m_order {2,0,1} and order {0,1,2} give rowOf {0,1,2} and newRow
    // {2,0,1}.
    std::vector<int> newRow(m_order.size());
    std::vector<int> rowOf(order.size());
    for (std::size_t row = 0; row < order.size(); ++row)
        rowOf[order[row]] = static_cast<int>(row);
    for (std::size_t row = 0; row < m_order.size(); ++row)
        newRow[row] = rowOf[m_order[row]];
    // m_order is replaced only inside the callback that MoveRows is given.
    MoveRows(newRow, [&] { m_order = std::move(order); });
}

std::vector<std::size_t> CSessionListCtrl::SortedOrder(int column, bool ascending) const
{
    // Starts in file order. Columns without a key (Index, # or none) keep it, reversed only for #
    // descending.
    std::vector<std::size_t> order(static_cast<std::size_t>(RowCount()));
    for (std::size_t position = 0; position < order.size(); ++position)
        order[position] = position;
    if (column != StartColumn && column != EndColumn && column != SamplesColumn) {
        if (!ascending && column == NumberColumn)
            std::reverse(order.begin(), order.end());
        return order;
    }
    const auto before = [&](std::size_t a, std::size_t b) {
        const CSession& first = *(*m_sessions)[a];
        const CSession& second = *(*m_sessions)[b];
        switch (column) {
        case StartColumn: return TimeKey(first.StartTime) < TimeKey(second.StartTime);
        case EndColumn: return TimeKey(first.EndTime) < TimeKey(second.EndTime);
        default: return first.SampleCount < second.SampleCount;
        }
    };
    // stable_sort keeps file order among equal keys. Descending swaps the arguments rather than
    // reversing the result, so ties stay in file order there too.
    if (ascending)
        std::stable_sort(order.begin(), order.end(), before);
    else
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return before(b, a); });
    return order;
}
