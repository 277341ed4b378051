#pragma once

#include "framework/ListCtrl.h"
#include "recording/Session.h"

#include <vector>

// The main window's list of sessions: number, start, end and sample count of each, in file
// order or sorted by a column. A virtual list: a cell's text is made when the cell is shown,
// so a recording of millions of sessions lists at once.
class CSessionListCtrl : public CListCtrl
{
public:
    void PreSubclassWindow() override;
    // Start and End take 40 % each of what the number column leaves, Samples the rest.
    void OnSize(int sizeType, int cx, int cy) override;

    // Shows the sessions, sorted as the list is; they must stay in place until the next call.
    // Item data is a session's position among all sessions this list was ever given.
    void SetSessions(const std::vector<SessionPtr>& sessions);
    // The session of the first selected row; null when no row is selected.
    SessionPtr GetSelectedSession() const;

    int RowCount() const override;
    QString CellText(int row, int column) const override;
    qintptr RowData(int row) const override;
    // Numbers and times sort as numbers and times; equal keys keep file order.
    void SortItems(int column, bool ascending) override;

private:
    // The sessions' positions in the order shown.
    std::vector<std::size_t> SortedOrder(int column, bool ascending) const;
    // The width of the number column for the sessions shown.
    int NumberWidth() const;
    std::size_t PositionAt(int row) const { return m_order[static_cast<std::size_t>(row)]; }

    const std::vector<SessionPtr>* m_sessions = nullptr;
    std::size_t m_shownCount = 0;   // sessions at the last SetSessions
    qintptr m_firstData = 0;        // item data of the first session
    std::vector<std::size_t> m_order;
    int m_sortColumn = -1;
    bool m_ascending = true;
};
