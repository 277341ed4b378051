#pragma once

#include "analysis/SessionAnalysis.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <optional>
#include <vector>

// The cell events of a session as a table: mask, cell, set time, clear time (blank while the
// bit is still set) and duration. SortRole gives each column's sort key: set and clear by
// record index, an open event's clear after every other.
class CCellEventModel : public QAbstractTableModel
{
public:
    enum Column { MaskColumn, CellColumn, SetColumn, ClearColumn, DurationColumn, ColumnCount };
    static constexpr int SortRole = Qt::UserRole;

    void SetEvents(std::vector<CellEvent> events);
    const std::vector<CellEvent>& Events() const { return m_events; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<CellEvent> m_events;
};

// The events of one mask, one cell or both, sorted by the model's sort keys.
class CCellEventFilter : public QSortFilterProxyModel
{
public:
    CCellEventFilter();

    // None lists every mask or every cell.
    void SetMask(std::optional<MaskKind> mask);
    void SetCell(std::optional<int> cell);

    // The event of a row of this model; null for none.
    const CellEvent* EventAt(int row) const;
    // The events as listed, in order.
    std::vector<CellEvent> ListedEvents() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    // Equal keys keep the events in set order, whichever way the column sorts.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    const CCellEventModel& Events() const { return *static_cast<const CCellEventModel*>(sourceModel()); }

    std::optional<MaskKind> m_mask;
    std::optional<int> m_cell;
};
