/*
 * CCellEventModel presents a session's cell events as a five-column Qt table, and CCellEventFilter
 * sits over it as a proxy that filters by mask and cell. The proxy sorts using the integer keys
 * the model gives under SortRole. The proxy reads events back through its source model, which must
 * be a CCellEventModel. SetEvents resets the whole model, and the filter setters only rerun the
 * row filter.
 */
#include "windows/CellEventModel.h"

#include "analysis/AnalysisText.h"
#include "recording/SampleText.h"

#include <limits>

namespace {

QString Latin1(const std::string& text)
{
    // Texts are built from byte strings, which are taken as Latin-1.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant DisplayText(const CellEvent& event, int column)
{
    switch (column) {
    case CCellEventModel::MaskColumn: return QString::fromLatin1(MaskName(event.mask));
    case CCellEventModel::CellColumn: return QString(QLatin1Char(CellLetter(event.cell)));
    case CCellEventModel::SetColumn: return Latin1(TimeText(event.setTime));
    // An event with no clearIndex is still set, so its clear time shows blank.
    case CCellEventModel::ClearColumn: return event.clearIndex ? Latin1(TimeText(event.clearTime)) : QString();
    case CCellEventModel::DurationColumn: return Latin1(DurationText(event.durationSeconds));
    default: return {};
    }
}

// Every key is an integer, so lessThan can compare them as qlonglong. Set and clear sort by record
// index rather than by time text.
QVariant SortKey(const CellEvent& event, int column)
{
    switch (column) {
    case CCellEventModel::MaskColumn: return static_cast<int>(event.mask);
    case CCellEventModel::CellColumn: return event.cell;
    case CCellEventModel::SetColumn: return static_cast<qlonglong>(event.setIndex);
    case CCellEventModel::ClearColumn:
        // An open event's missing clear index becomes the largest int64, so it sorts after every
        // cleared event when ascending.
        return static_cast<qlonglong>(event.clearIndex.value_or(std::numeric_limits<std::int64_t>::max()));
    case CCellEventModel::DurationColumn: return static_cast<qlonglong>(event.durationSeconds);
    default: return {};
    }
}

} // namespace

void CCellEventModel::SetEvents(std::vector<CellEvent> events)
{
    beginResetModel();
    m_events = std::move(events);
    endResetModel();
}

int CCellEventModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_events.size());
}

int CCellEventModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CCellEventModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid indexes and any index with a parent, as the table is flat.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CellEvent& event = m_events[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return DisplayText(event, index.column());
    case SortRole: return SortKey(event, index.column());
    case Qt::TextAlignmentRole:
        // Durations are right-aligned; every other column is centred.
        return QVariant::fromValue(index.column() == DurationColumn ? Qt::AlignRight | Qt::AlignVCenter
                                                                    : Qt::AlignCenter);
    default: return {};
    }
}

QVariant CCellEventModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Anything other than a horizontal display title is left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const titles[ColumnCount] = {"Mask", "Cell", "Set", "Cleared", "Duration"};
    return QString::fromLatin1(titles[section]);
}

CCellEventFilter::CCellEventFilter()
{
    // The proxy's sorting uses the model's integer keys, not the display texts.
    setSortRole(CCellEventModel::SortRole);
}

void CCellEventFilter::SetMask(std::optional<MaskKind> mask)
{
    m_mask = mask;
    // Reruns filterAcceptsRow over the source rows without resorting them.
    invalidateRowsFilter();
}

void CCellEventFilter::SetCell(std::optional<int> cell)
{
    m_cell = cell;
    invalidateRowsFilter();
}

const CellEvent* CCellEventFilter::EventAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    // Maps the proxy row back to its position in the model's event vector.
    const QModelIndex source = mapToSource(index(row, 0));
    return source.isValid() ? &Events().Events()[static_cast<std::size_t>(source.row())] : nullptr;
}

std::vector<CellEvent> CCellEventFilter::ListedEvents() const
{
    std::vector<CellEvent> events;
    events.reserve(static_cast<std::size_t>(rowCount()));
    for (int row = 0; row < rowCount(); ++row)
        events.push_back(*EventAt(row));
    return events;
}

bool CCellEventFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const CellEvent& event = Events().Events()[static_cast<std::size_t>(sourceRow)];
    // An unset mask or cell matches every event.
    return (!m_mask || event.mask == *m_mask) && (!m_cell || event.cell == *m_cell);
}

bool CCellEventFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const qlonglong a = left.data(CCellEventModel::SortRole).toLongLong();
    const qlonglong b = right.data(CCellEventModel::SortRole).toLongLong();
    // Ties fall back to the source rows' order. Reversing that comparison when sorting descending
    // keeps tied rows in source order in both directions.
    if (a != b)
        return a < b;
    // Descending order asks with the two swapped.
    return sortOrder() == Qt::AscendingOrder ? left.row() < right.row() : left.row() > right.row();
}
