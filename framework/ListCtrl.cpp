/*
 * Implements a report list on a table view whose model, ListCtrlModel, stores nothing and answers
 * every query through the list's virtual hooks (RowCount, CellText, GetColumnFormat,
 * RowBackground), so a derived list can supply rows it does not keep. The list holds its columns
 * and rows in its own vectors and brackets each change with the model's begin and end calls, so
 * the view and its persistent indexes follow the data. The selection is read back as sorted,
 * merged runs of rows, which GetNextItem, GetSelectedCount and SelectionText all build on. Mouse
 * and key overrides add the Home and End moves, the Enter and double-click callbacks, and pass
 * copying up to the window.
 */
#include "framework/ListCtrl.h"

#include "framework/View.h"
#include "framework/WaitCursor.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// Any format other than right or centre, LVCFMT_LEFT included, falls through to left alignment;
// every case is centred vertically.
Qt::Alignment Alignment(int format)
{
    switch (format) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

// The model over a list's hooks: texts, alignment, background; nothing else is stored here.
class ListCtrlModel : public QAbstractTableModel
{
public:
    explicit ListCtrlModel(CListCtrl* list) : QAbstractTableModel(list), m_list(list) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A table has children only at the root, so a valid parent gets no rows; the count comes
        // from the virtual RowCount, not from the stored rows.
        return parent.isValid() ? 0 : m_list->RowCount();
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_list->GetColumnCount();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        switch (role) {
        // Text, alignment and background are asked from the list's hooks on each paint; any other
        // role gets an empty variant, so the view uses its defaults.
        case Qt::DisplayRole: return m_list->CellText(index.row(), index.column());
        case Qt::TextAlignmentRole: return QVariant::fromValue(Alignment(m_list->GetColumnFormat(index.column())));
        case Qt::BackgroundRole:
            // An empty optional breaks out to the empty variant and leaves the style's own
            // background.
            if (const auto colour = m_list->RowBackground(index.row()))
                return *colour;
            break;
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only the horizontal header is answered, and a section past the last column gets nothing.
        if (orientation != Qt::Horizontal || section >= m_list->GetColumnCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_list->GetColumnTitle(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Alignment(m_list->GetColumnFormat(section)));
        return {};
    }

    // The view's sort request goes to SortItems, whose default does nothing.
    void sort(int column, Qt::SortOrder order) override { m_list->SortItems(column, order == Qt::AscendingOrder); }

    // Keeps persistent indexes (the selection, the current row) on their rows while apply()
    // moves them, old row r to newRow[r].
    void MoveRows(const std::vector<int>& newRow, const std::function<void()>& apply)
    {
        // The order matters: the persistent indexes are read and their new rows worked out before
        // apply() reorders the data, and rewritten only after it. Example: newRow = {2, 0, 1}
        // moves a selected index on row 0 to row 2. newRow needs an entry for every row a
        // persistent index is on.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& old : before)
            after << index(newRow[static_cast<std::size_t>(old.row())], old.column());
        apply();
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    void BeginInsertRow(int row) { beginInsertRows({}, row, row); }
    void EndInsertRow() { endInsertRows(); }
    void BeginInsertColumn(int column) { beginInsertColumns({}, column, column); }
    void EndInsertColumn() { endInsertColumns(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    // The whole row, first column to last, is reported changed so every cell repaints.
    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

private:
    CListCtrl* m_list;
};

// The model is made with the list as its parent, so it is deleted with the list.
CListCtrl::CListCtrl() : m_model(new ListCtrlModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows have one fixed height, which SetListFont sets from the font.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsMovable(false);
    // Filtering the viewport lets its resizes reach OnSize with the client size.
    viewport()->installEventFilter(this);
    SetListFont(font());
}

CListCtrl::~CListCtrl() = default;

void CListCtrl::Attach(QWidget* form, int controlId)
{
    // The object name is built from the id, e.g. id 1001 gives "control1001".
    setObjectName(QStringLiteral("control%1").arg(controlId));
    setParent(form);
    m_attached = true;
    // Runs after the list has its form and is marked attached, and before it is shown, so an
    // override sees its parent.
    PreSubclassWindow();
    show();
}

void CListCtrl::PreSubclassWindow()
{
}

void CListCtrl::SetSingleSelection(bool single)
{
    setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

void CListCtrl::ShowHorizontalScrollBar(bool show)
{
    setHorizontalScrollBarPolicy(show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

bool CListCtrl::IsHorizontalScrollBarShown() const
{
    return horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

void CListCtrl::SetListFont(const QFont& font)
{
    setFont(font);
    // Row height is the font's line height plus 4 pixels, e.g. 15 gives 19-pixel rows.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
}

int CListCtrl::GetStringWidth(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text);
}

int CListCtrl::InsertColumn(int column, const QString& title, int format, int width)
{
    // An out-of-range position is clamped, e.g. column 10 in a list of 3 inserts at 3; every
    // stored row gets an empty text there, so each row keeps one text per column.
    column = std::clamp(column, 0, GetColumnCount());
    m_model->BeginInsertColumn(column);
    m_columns.insert(m_columns.begin() + column, Column{title, format});
    for (Row& row : m_rows)
        row.texts.insert(row.texts.begin() + column, QString());
    m_model->EndInsertColumn();
    // A negative width leaves the header's default section size.
    if (width >= 0)
        SetColumnWidth(column, width);
    return column;
}

void CListCtrl::SetColumnWidth(int column, int width)
{
    // A negative width becomes 0, which also drops the column from ShownColumns.
    horizontalHeader()->resizeSection(column, std::max(0, width));
}

int CListCtrl::GetColumnWidth(int column) const
{
    return horizontalHeader()->sectionSize(column);
}

QString CListCtrl::GetColumnTitle(int column) const
{
    // at() throws for a column outside the list.
    return m_columns.at(column).title;
}

int CListCtrl::GetColumnFormat(int column) const
{
    return m_columns.at(column).format;
}

int CListCtrl::GetItemCount() const
{
    return RowCount();
}

int CListCtrl::InsertItem(int row, const QString& text)
{
    // Clamped like InsertColumn; the returned row is where the item landed.
    row = std::clamp(row, 0, static_cast<int>(m_rows.size()));
    m_model->BeginInsertRow(row);
    Row inserted;
    inserted.texts.resize(m_columns.size());
    // With no columns the text has nowhere to go and is dropped.
    if (!inserted.texts.empty())
        inserted.texts[0] = text;
    m_rows.insert(m_rows.begin() + row, std::move(inserted));
    m_model->EndInsertRow();
    return row;
}

bool CListCtrl::SetItemText(int row, int subItem, const QString& text)
{
    // An out-of-range row or column changes nothing and returns false.
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || subItem < 0 || subItem >= GetColumnCount())
        return false;
    m_rows[row].texts[subItem] = text;
    m_model->RowChanged(row);
    return true;
}

QString CListCtrl::GetItemText(int row, int subItem) const
{
    return CellText(row, subItem);
}

bool CListCtrl::SetItemData(int row, qintptr data)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return false;
    // Item data is not shown by the model, so no change is signalled.
    m_rows[row].data = data;
    return true;
}

qintptr CListCtrl::GetItemData(int row) const
{
    return RowData(row);
}

void CListCtrl::DeleteAllItems()
{
    // A reset rather than a row removal, so the view drops its selection and current index too.
    m_model->BeginReset();
    m_rows.clear();
    m_model->EndReset();
}

int CListCtrl::GetNextItem(int start, int flags) const
{
    // Only the selected state is looked for; any other flags give -1.
    if (!(flags & LVNI_SELECTED))
        return -1;
    // The first run ending after start holds the answer: its first row, or start + 1 when start
    // lies inside it. Example: runs {2,4} and {7,7}; start -1 gives 2, start 3 gives 4, start 4
    // gives 7, start 7 gives -1.
    for (const auto& [first, last] : SelectedRuns())
        if (last > start)
            return std::max(first, start + 1);
    return -1;
}

void CListCtrl::SelectItem(int row)
{
    if (row < 0 || row >= RowCount()) {
        clearSelection();
        return;
    }
    // Keeps the current column so the keyboard position doesn't jump; with no current index its
    // column is -1, so 0 is used.
    const QModelIndex index = m_model->index(row, std::max(currentIndex().column(), 0));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<std::pair<int, int>> CListCtrl::SelectedRuns() const
{
    std::vector<std::pair<int, int>> runs;
    // Without a selection model there is no selection, so no runs.
    if (!selectionModel())
        return runs;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        runs.emplace_back(range.top(), range.bottom());
    std::sort(runs.begin(), runs.end());
    // Ranges of different columns may cover the same rows.
    std::vector<std::pair<int, int>> merged;
    for (const auto& run : runs) {
        // Overlapping or adjacent runs join, e.g. {1,3}, {2,5}, {6,6}, {9,9} give {1,6} and {9,9}.
        if (!merged.empty() && run.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    }
    return merged;
}

int CListCtrl::GetSelectedCount() const
{
    int count = 0;
    // Sums the run lengths, e.g. {1,6} and {9,9} count 7 rows.
    for (const auto& [first, last] : SelectedRuns())
        count += last - first + 1;
    return count;
}

std::vector<int> CListCtrl::ShownColumns() const
{
    std::vector<int> columns;
    const QHeaderView* header = horizontalHeader();
    // Walks visual positions, so moved columns come out in the order shown; hidden and zero-width
    // columns are skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column) && header->sectionSize(column) > 0)
            columns.push_back(column);
    }
    return columns;
}

QByteArray CListCtrl::SelectionText() const
{
    const std::vector<std::pair<int, int>> runs = SelectedRuns();
    std::string text;
    const std::vector<int> columns = ShownColumns();
    for (const int column : columns) {
        // Column numbers in the list are unique, so only the first column goes without a tab
        // before it.
        if (column != columns.front())
            text += '\t';
        text += GetColumnTitle(column).trimmed().toStdString();
    }
    // The title line is written even when nothing is selected.
    text += '\n';
    if (!runs.empty()) {
        // Rows are about as long as the first.
        std::string first;
        AppendRowText(first, runs.front().first);
        // Only an estimate: the first row's length plus 8 bytes per selected row, e.g. a 40-byte
        // row and 100 rows reserve 4800 bytes more; longer rows still grow the string.
        text.reserve(text.size() + static_cast<std::size_t>(GetSelectedCount()) * (first.size() + 8));
    }
    for (const auto& [first, last] : runs)
        for (int row = first; row <= last; ++row) {
            AppendRowText(text, row);
            text += '\n';
        }
    // The bytes are UTF-8, as toStdString gives them.
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void CListCtrl::CopySelection() const
{
    CWaitCursor wait;
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), SelectionText());
    // The clipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(data);
}

// Does nothing by default; eventFilter calls it with the viewport's size for derived lists to use.
void CListCtrl::OnSize(int, int, int)
{
}

int CListCtrl::RowCount() const
{
    return static_cast<int>(m_rows.size());
}

QString CListCtrl::CellText(int row, int column) const
{
    // Any cell outside the list reads as empty, so the model and AppendRowText can ask any row or
    // column.
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0 || column >= GetColumnCount())
        return QString();
    return m_rows[row].texts[column];
}

qintptr CListCtrl::RowData(int row) const
{
    // A row outside the list has data 0.
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[row].data : 0;
}

std::optional<QColor> CListCtrl::RowBackground(int) const
{
    return std::nullopt;
}

void CListCtrl::AppendRowText(std::string& text, int row) const
{
    // Tabs go only between shown columns, never after the last.
    bool first = true;
    for (const int column : ShownColumns()) {
        if (!first)
            text += '\t';
        first = false;
        text += CellText(row, column).toStdString();
    }
}

void CListCtrl::SortItems(int, bool)
{
}

void CListCtrl::ResetRows()
{
    // A reset with no change to stored data makes the view ask RowCount and the cells again; it
    // also drops the selection.
    m_model->BeginReset();
    m_model->EndReset();
}

void CListCtrl::MoveRows(const std::vector<int>& newRow, const std::function<void()>& apply)
{
    m_model->MoveRows(newRow, apply);
}

bool CListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // Every viewport resize is reported as SIZE_RESTORED; the event still goes on to the base
    // filter.
    if (watched == viewport() && event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        OnSize(SIZE_RESTORED, size.width(), size.height());
    }
    return QTableView::eventFilter(watched, event);
}

void CListCtrl::mousePressEvent(QMouseEvent* event)
{
    // A click on empty space, e.g. below the last row, clears the selection before the base
    // handler runs.
    if (!indexAt(event->position().toPoint()).isValid())
        clearSelection();
    QTableView::mousePressEvent(event);
}

void CListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler runs first, so OnDblClk sees the selection the click left.
    QTableView::mouseDoubleClickEvent(event);
    if (OnDblClk)
        OnDblClk();
}

void CListCtrl::keyPressEvent(QKeyEvent* event)
{
    // Enter is taken only when OnReturn is set; otherwise it gets the base handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && OnReturn) {
        OnReturn();
        return;
    }
    // Copying is the window's command, which copies every selected row.
    if (event->matches(QKeySequence::Copy)) {
        // Ignoring lets the key press go up to the parent widgets instead of the view's copy of
        // the current cell.
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex CListCtrl::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Keeps the current column; an empty list gets the base behaviour.
    if ((action == MoveHome || action == MoveEnd) && RowCount() > 0) {
        const int column = std::max(currentIndex().column(), 0);
        return m_model->index(action == MoveHome ? 0 : RowCount() - 1, column);
    }
    return QTableView::moveCursor(action, modifiers);
}

void CListCtrl::keyboardSearch(const QString&)
{
}
