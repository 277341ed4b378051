#pragma once

#include <QColor>
#include <QString>
#include <QTableView>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ListCtrlModel;

enum ColumnFormat { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };
constexpr int LVNI_SELECTED = 2;

// A report list: columns, rows with texts and item data, one selected row at most (or any
// rows, with Shift and Ctrl) that stays visible without focus, grid lines and full-row
// selection. Home and End go to the first and last row. A derived list may supply its rows
// itself (a virtual list), hooks for a row's background and a cell's tooltip, and an order
// for its rows when a column's title is clicked.
class CListCtrl : public QTableView
{
public:
    CListCtrl();
    ~CListCtrl() override;

    // Attaches the control to its form; the first attachment runs PreSubclassWindow.
    void Attach(QWidget* form, int controlId);
    bool IsAttached() const { return m_attached; }
    virtual void PreSubclassWindow();

    // One selected row at most, or any rows.
    void SetSingleSelection(bool single);
    void ShowHorizontalScrollBar(bool show);
    bool IsHorizontalScrollBarShown() const;
    void SetListFont(const QFont& font);
    int GetStringWidth(const QString& text) const;

    int InsertColumn(int column, const QString& title, int format, int width = -1);
    void SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    QString GetColumnTitle(int column) const;
    int GetColumnFormat(int column) const;

    int GetItemCount() const;
    int InsertItem(int row, const QString& text);
    bool SetItemText(int row, int subItem, const QString& text);
    QString GetItemText(int row, int subItem) const;
    bool SetItemData(int row, qintptr data);
    qintptr GetItemData(int row) const;
    void DeleteAllItems();
    // The first row after start (-1: from the top) that has the state; -1 when none.
    int GetNextItem(int start, int flags) const;
    // Selects the row alone and makes it the current one; -1 clears the selection.
    void SelectItem(int row);
    // The selected rows as runs of first and last row, in list order.
    std::vector<std::pair<int, int>> SelectedRuns() const;
    int GetSelectedCount() const;

    // The selected rows as tab-separated text: the shown columns' titles, then a line a row
    // with the texts the list shows.
    QByteArray SelectionText() const;
    // Puts SelectionText on the clipboard under the wait cursor.
    void CopySelection() const;

    // The client width and height that OnSize is given.
    virtual void OnSize(int sizeType, int cx, int cy);
    // Called on a double-click, after the click has set or cleared the selection.
    std::function<void()> OnDblClk;
    // Called when Enter is pressed.
    std::function<void()> OnReturn;

    // Hooks the model asks; the default answers come from the stored rows.
    virtual int RowCount() const;
    virtual QString CellText(int row, int column) const;
    virtual qintptr RowData(int row) const;
    virtual std::optional<QColor> RowBackground(int row) const;
    // Appends the texts of a row as SelectionText has them: the shown columns' texts
    // (UTF-8), a tab between two.
    virtual void AppendRowText(std::string& text, int row) const;
    // Puts the rows in the order of the column (-1: their own order).
    virtual void SortItems(int column, bool ascending);

    // The columns that show, in the order shown.
    std::vector<int> ShownColumns() const;

protected:
    // Tells the view that a virtual list's rows changed.
    void ResetRows();
    // Moves the rows: apply() puts them in their new order, where old row r is at newRow[r].
    // The selection and the current row move with their rows.
    void MoveRows(const std::vector<int>& newRow, const std::function<void()>& apply);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // Typing does not search the rows: a list of millions would stall on every key.
    void keyboardSearch(const QString& search) override;

private:
    struct Column
    {
        QString title;
        int format = LVCFMT_LEFT;
    };
    struct Row
    {
        std::vector<QString> texts;
        qintptr data = 0;
    };

    friend class ListCtrlModel;

    ListCtrlModel* m_model;
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    bool m_attached = false;
};
