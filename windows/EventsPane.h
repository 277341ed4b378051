#pragma once

#include "windows/CellEventModel.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QTableView>

#include <functional>

class CCmdTarget;
class CFrameWndEx;

// The events pane of a session window: docked right of the sample list, listing the
// session's cell events, sortable by column and filtered by mask and cell. Its context menu's
// commands go to the owner.
class CEventsPane : public QDockWidget
{
public:
    CEventsPane(CFrameWndEx* frame, CCmdTarget* owner);

    void SetEvents(std::vector<CellEvent> events);
    // The events as listed: filtered and sorted as shown.
    std::vector<CellEvent> ListedEvents() const { return m_filter.ListedEvents(); }
    // The event of the selected row; null when none is selected.
    const CellEvent* SelectedEvent() const;
    // Selects a listed row; -1 clears the selection.
    void SelectRow(int row);

    // Called when the selected event changes, with the new one or null.
    std::function<void(const CellEvent*)> OnEventSelected;

    QComboBox m_maskChoice;   // All, OC, ODC
    QComboBox m_cellChoice;   // All, A .. T
    QLabel m_count;
    QTableView m_table;
    CCellEventModel m_model;
    CCellEventFilter m_filter;

private:
    void ApplyChoices();
    void ShowCount();

    CCmdTarget* m_owner;
    bool m_choosing = false;   // while the mask and cell choices apply
};
