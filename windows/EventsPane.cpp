/*
 * Builds a right-docked pane that holds a mask choice, a cell choice, an event count and a table
 * of cell events. The table shows the CCellEventModel through the CCellEventFilter proxy, so every
 * row number used by the view, SelectRow and SelectedEvent is a filter row, not a model row.
 * Changing either choice runs ApplyChoices, which reapplies the filter, keeps or drops the
 * selected event and refreshes the count; SetEvents passes new events to the model and refreshes
 * the count as well. Selection changes reach the owner through OnEventSelected, except while
 * m_choosing is set, and context-menu commands go to m_owner.
 */
#include "windows/EventsPane.h"

#include "analysis/AnalysisText.h"
#include "app/Resource.h"
#include "framework/ContextMenu.h"
#include "framework/FrameWnd.h"
#include "recording/CountText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>

CEventsPane::CEventsPane(CFrameWndEx* frame, CCmdTarget* owner) : QDockWidget(QStringLiteral("Events"), frame), m_owner(owner)
{
    setObjectName(QStringLiteral("EventsPane"));
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    setAllowedAreas(Qt::RightDockWidgetArea);

    auto* body = new QWidget(this);
    // The mask combo's index maps straight onto the filter in ApplyChoices: 0 means no mask
    // filter, and index n means MaskKind value n-1.
    m_maskChoice.setParent(body);
    m_maskChoice.addItems({QStringLiteral("All masks"), QStringLiteral("OC"), QStringLiteral("ODC")});
    m_cellChoice.setParent(body);
    m_cellChoice.addItem(QStringLiteral("All cells"));
    // Index 0 is "All cells" and index n+1 is cell n, so ApplyChoices subtracts one. The
    // visible-item limit of AnalysisCellCount + 1 lets the whole list open without scrolling.
    for (int cell = 0; cell < AnalysisCellCount; ++cell)
        m_cellChoice.addItem(QStringLiteral("Cell %1").arg(QLatin1Char(CellLetter(cell))));
    m_cellChoice.setMaxVisibleItems(AnalysisCellCount + 1);
    m_count.setParent(body);
    m_count.setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The view is bound to the proxy rather than the model, so sorting and filtering both happen
    // in the proxy.
    m_filter.setSourceModel(&m_model);
    m_table.setParent(body);
    m_table.setModel(&m_filter);
    m_table.setSortingEnabled(true);
    m_table.sortByColumn(CCellEventModel::SetColumn, Qt::AscendingOrder);
    m_table.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table.setSelectionMode(QAbstractItemView::SingleSelection);
    m_table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table.setAlternatingRowColors(true);
    m_table.setWordWrap(false);
    m_table.verticalHeader()->hide();
    m_table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of one font line plus 4 pixels, so the height does not depend on
    // the cell contents.
    m_table.verticalHeader()->setDefaultSectionSize(m_table.fontMetrics().height() + 4);
    QHeaderView* header = m_table.horizontalHeader();
    header->setHighlightSections(false);
    const QFontMetrics metrics = m_table.fontMetrics();
    const int pad = 16;
    // Both time columns get the width of a full sample timestamp plus padding. The short columns
    // are sized by their header words with padding on both sides.
    const int timeWidth = metrics.horizontalAdvance(QStringLiteral("2016-Mar-07 10:00:00")) + pad;
    const int widths[CCellEventModel::ColumnCount] = {
        metrics.horizontalAdvance(QStringLiteral("Mask")) + 2 * pad, metrics.horizontalAdvance(QStringLiteral("Cell")) + 2 * pad,
        timeWidth, timeWidth, metrics.horizontalAdvance(QStringLiteral("Duration")) + 2 * pad};
    // The summed column widths, plus a vertical scroll bar and 4 pixels, set the table's least
    // width, so no initial column is cut off. The last column stretches to take any extra width.
    int total = 0;
    for (int column = 0; column < CCellEventModel::ColumnCount; ++column) {
        header->resizeSection(column, widths[column]);
        total += widths[column];
    }
    header->setStretchLastSection(true);
    m_table.setMinimumWidth(total + m_table.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    m_table.setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt reports this position in viewport coordinates for an item view, so it is mapped from the
    // viewport, not from the table, before the popup is placed.
    connect(&m_table, &QWidget::customContextMenuRequested, this, [this](QPoint position) {
        CContextMenuManager::ShowPopupMenu(IDR_POPUP_EVENTS, m_table.viewport()->mapToGlobal(position), this, m_owner);
    });
    // While ApplyChoices rearranges the filter, the intermediate selection changes are not
    // forwarded; ApplyChoices reports the one change that matters itself.
    connect(m_table.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (OnEventSelected && !m_choosing)
            OnEventSelected(SelectedEvent());
    });

    const auto choose = [this] { ApplyChoices(); };
    connect(&m_maskChoice, &QComboBox::currentIndexChanged, this, choose);
    connect(&m_cellChoice, &QComboBox::currentIndexChanged, this, choose);

    auto* choices = new QHBoxLayout;
    choices->addWidget(&m_maskChoice);
    choices->addWidget(&m_cellChoice);
    choices->addStretch(1);
    choices->addWidget(&m_count);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(choices);
    layout->addWidget(&m_table, 1);
    setWidget(body);
    frame->addDockWidget(Qt::RightDockWidgetArea, this);
}

void CEventsPane::SetEvents(std::vector<CellEvent> events)
{
    // The events are moved into the model. The filter follows the model, so the count is refreshed
    // only after the model holds them.
    m_model.SetEvents(std::move(events));
    ShowCount();
}

const CellEvent* CEventsPane::SelectedEvent() const
{
    // With single selection there is at most one selected row. Its index is a proxy index, and
    // EventAt takes a proxy row.
    const QModelIndexList rows = m_table.selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : m_filter.EventAt(rows.front().row());
}

void CEventsPane::SelectRow(int row)
{
    // Any out-of-range row, -1 included, clears the selection instead. That fires
    // selectionChanged, and so OnEventSelected(nullptr) unless m_choosing is set.
    if (row < 0 || row >= m_filter.rowCount()) {
        m_table.clearSelection();
        return;
    }
    m_table.selectRow(row);
    // The row is selected first and then scrolled into view through column 0 of the proxy.
    m_table.scrollTo(m_filter.index(row, 0));
}

void CEventsPane::ApplyChoices()
{
    // The selection is kept as a source index before the filter changes, because proxy rows shift
    // or vanish when the filter changes, while the source index still names the same event
    // afterwards.
    const QModelIndexList rows = m_table.selectionModel()->selectedRows();
    const QModelIndex selected = rows.isEmpty() ? QModelIndex() : m_filter.mapToSource(rows.front());
    const int mask = m_maskChoice.currentIndex();
    const int cell = m_cellChoice.currentIndex();
    // Rows that go take the selection with them; the view must not pick another event.
    m_choosing = true;
    // For example, mask index 2 ("ODC") gives MaskKind value 1 and index 0 gives no mask filter.
    // Likewise cell index 3 gives cell 2 and index 0 gives no cell filter.
    m_filter.SetMask(mask > 0 ? std::optional<MaskKind>(static_cast<MaskKind>(mask - 1)) : std::nullopt);
    m_filter.SetCell(cell > 0 ? std::optional<int>(cell - 1) : std::nullopt);
    // Mapping back yields an invalid index when the previously selected event is filtered out.
    const QModelIndex still = selected.isValid() ? m_filter.mapFromSource(selected) : QModelIndex();
    const bool hidden = selected.isValid() && !still.isValid();
    // A filtered-out event loses its selection. A still-listed event is selected again if the
    // view's selection no longer points at it.
    if (hidden)
        m_table.selectionModel()->clear();
    else if (still.isValid() && SelectedEvent() != m_filter.EventAt(still.row()))
        SelectRow(still.row());
    // The flag is reset before the report, so this single null notification reaches the owner. An
    // event that stays listed is not reported, because it has not changed.
    m_choosing = false;
    if (hidden && OnEventSelected)
        OnEventSelected(nullptr);
    ShowCount();
}

void CEventsPane::ShowCount()
{
    // With nothing filtered out this shows "1 event" or "40 events"; with 12 of 40 listed it shows
    // "12 of 40 events". Both numbers go through UserCountText for display.
    const int listed = m_filter.rowCount();
    const int all = m_model.rowCount();
    const QString listedText = QString::fromStdString(UserCountText(listed));
    if (listed == all)
        m_count.setText(listed == 1 ? QStringLiteral("1 event") : QStringLiteral("%1 events").arg(listedText));
    else
        m_count.setText(QStringLiteral("%1 of %2 events").arg(listedText, QString::fromStdString(UserCountText(all))));
}
