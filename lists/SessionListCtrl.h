#pragma once

#include "framework/ListCtrl.h"
#include "recording/Session.h"

#include <vector>

// The main window's list of sessions: start, end and sample count of each. A virtual list:
// a cell's text is made when the cell is shown, so a recording of millions of sessions lists
// at once.
class CSessionListCtrl : public CListCtrl
{
public:
    void PreSubclassWindow() override;
    void OnSize(int sizeType, int cx, int cy) override;

    // Shows the sessions; they must stay in place until the next call. Item data is a
    // session's position among all sessions this list was ever given.
    void SetSessions(const std::vector<SessionPtr>& sessions);
    // The session of the selected row; null when no row is selected.
    SessionPtr GetSelectedSession() const;

    int RowCount() const override;
    QString CellText(int row, int column) const override;
    qintptr RowData(int row) const override;

private:
    const std::vector<SessionPtr>* m_sessions = nullptr;
    std::size_t m_shownCount = 0;   // sessions at the last SetSessions
    qintptr m_firstData = 0;        // item data of the first row
};
