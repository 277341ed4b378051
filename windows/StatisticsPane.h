#pragma once

#include "analysis/SessionAnalysis.h"

#include <QDockWidget>
#include <QLabel>
#include <QTableWidget>

#include <array>
#include <optional>

class CFrameWndEx;

// The main window's pane of the selected session's statistics: its extent (with its gaps and
// samples without a time when there are any), the three
// measurements' lowest, mean and highest values, the time spent charging, discharging and
// idle, the flag counts and, per cell, how often and how long its OC and ODC bits were set.
class CStatisticsPane : public QDockWidget
{
public:
    enum Field
    {
        Duration,
        Samples,
        Gap,       // shown only when not 0
        Undated,   // shown only when not 0
        TemperatureMin, TemperatureMean, TemperatureMax,
        StackMin, StackMean, StackMax,
        ChargeRateMin, ChargeRateMean, ChargeRateMax,
        Charging,
        Discharging,
        Idle,
        FlagI,
        FlagB,
        FieldCount
    };
    // The cell table's columns.
    enum CellColumn { OCEvents, OCTime, ODCEvents, ODCTime, CellColumnCount };

    explicit CStatisticsPane(CFrameWndEx* frame);

    // Shows the statistics; none blanks the pane, with the note beneath saying why.
    void ShowStatistics(const SessionStatistics& statistics);
    void ShowNone(const QString& note);

    QString FieldText(Field field) const { return m_fields[field]->text(); }
    bool FieldShown(Field field) const { return !m_fields[field]->isHidden(); }
    QString CellText(int cell, CellColumn column) const;
    QString Note() const { return m_note.text(); }

    QTableWidget m_cells;

private:
    // Shows a field with its caption only when its count is not 0.
    void ShowWhenNotZero(Field field, std::int64_t count, const QString& text);

    std::array<QLabel*, FieldCount> m_fields{};
    std::array<QLabel*, FieldCount> m_captions{};
    QLabel m_note;
};
