/*
 * Shows a session's samples as a virtual list. PreSubclassWindow measures every column from
 * sample-like text in a fixed-width font and adds the columns. OnSize shares any spare width among
 * them. CellText, RowData, RowBackground and the tooltip read a row straight from the pointer
 * range that SetSamples records. Nothing is copied: m_first and m_count point into the caller's
 * vector, so that vector must not change or move until SetSamples is called again. AppendRowText
 * produces tab-separated text for copying without building a QString per cell.
 */
#include "lists/SampleListCtrl.h"

#include "recording/SampleText.h"

namespace {

// The order here must match the InsertColumn calls below. The Index column is inserted with width
// 0, so it takes no room on screen.
enum Column { IndexColumn, TimeColumn, FlagsColumn, OCColumn, ODCColumn, TempColumn, StackColumn, ChargeColumn };

QString Text(const std::string& text)
{
    // Latin-1 turns each byte into one character, and the explicit size means the text never
    // depends on a terminating null.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void CSampleListCtrl::PreSubclassWindow()
{
    CListCtrlToolTip::PreSubclassWindow();
    SetSingleSelection(false);
    ShowHorizontalScrollBar(false);

    // A fixed-width font makes a width measured from one string fit any value of the same length
    // in that column.
    m_font = QFont(QStringLiteral("Courier New"));
    m_font.setPixelSize(12);
    m_font.setStyleHint(QFont::TypeWriter);
    SetListFont(m_font);

    // Each width comes from a typical value with a space of margin on each side. OC and ODC share
    // m_cellsWidth, measured from twenty letters. m_totalWidth is what OnSize compares the window
    // width with.
    m_dateTimeWidth = GetStringWidth(QStringLiteral(" 2015-Dec-31 23:59:59 "));
    m_flagsWidth = GetStringWidth(QStringLiteral(" IB "));
    m_cellsWidth = GetStringWidth(QStringLiteral(" ABCDEFGHIJKLMNOPQRST "));
    m_tempWidth = GetStringWidth(QStringLiteral("  Temp "));
    m_stackWidth = GetStringWidth(QStringLiteral("  Stack "));
    m_chargeWidth = GetStringWidth(QStringLiteral("  Charge "));
    m_totalWidth = m_dateTimeWidth + m_flagsWidth + 2 * m_cellsWidth + m_tempWidth + m_stackWidth + m_chargeWidth;

    InsertColumn(IndexColumn, QStringLiteral("Index"), LVCFMT_LEFT, 0);
    InsertColumn(TimeColumn, QStringLiteral("Date/Time"), LVCFMT_CENTER, m_dateTimeWidth);
    InsertColumn(FlagsColumn, QStringLiteral("F"), LVCFMT_CENTER, m_flagsWidth);
    InsertColumn(OCColumn, QStringLiteral("OC"), LVCFMT_CENTER, m_cellsWidth);
    InsertColumn(ODCColumn, QStringLiteral("ODC"), LVCFMT_CENTER, m_cellsWidth);
    InsertColumn(TempColumn, QStringLiteral("Temp "), LVCFMT_RIGHT, m_tempWidth);
    InsertColumn(StackColumn, QStringLiteral("Stack "), LVCFMT_RIGHT, m_stackWidth);
    InsertColumn(ChargeColumn, QStringLiteral("Charge "), LVCFMT_RIGHT, m_chargeWidth);
}

void CSampleListCtrl::OnSize(int, int cx, int)
{
    // For example, cx 900 with a total of 780 gives extra 120, so six columns get 20 more each
    // while Flags keeps its width. The remainder of extra/6 goes unused: 125 gives 20 each and
    // leaves 5. When the window is narrower than the total, the scroll bar appears and the columns
    // keep their measured widths.
    int extra = cx - m_totalWidth;
    ShowHorizontalScrollBar(extra < 0);
    if (extra < 0)
        extra = 0;
    const int share = extra / 6;
    SetColumnWidth(TimeColumn, m_dateTimeWidth + share);
    SetColumnWidth(FlagsColumn, m_flagsWidth);
    SetColumnWidth(OCColumn, m_cellsWidth + share);
    SetColumnWidth(ODCColumn, m_cellsWidth + share);
    SetColumnWidth(TempColumn, m_tempWidth + share);
    SetColumnWidth(StackColumn, m_stackWidth + share);
    SetColumnWidth(ChargeColumn, m_chargeWidth + share);
}

std::string CSampleListCtrl::GetToolTipText(int row, int) const
{
    // The item data of a row is its sample count (see RowData). A raw sample with count 1 gets no
    // tooltip; a summary of 40 samples gets "Summarizes 40 samples".
    if (row < 0 || row >= m_count)
        return {};
    const auto count = static_cast<std::uint32_t>(GetItemData(row));
    if (count == 1)
        return {};
    return "Summarizes " + std::to_string(count) + " samples";
}

void CSampleListCtrl::SetSamples(SampleIterator begin, SampleIterator end)
{
    // On an empty range m_first stays null, so the end iterator is never dereferenced, and m_count
    // 0 keeps SampleAt from being reached. ResetRows makes the list ask for its rows again.
    m_first = begin == end ? nullptr : &*begin;
    m_count = static_cast<int>(end - begin);
    ResetRows();
}

QString CSampleListCtrl::CellText(int row, int column) const
{
    // Rows out of range, the hidden Index column and unknown columns all give empty text.
    if (row < 0 || row >= m_count)
        return QString();
    const CSample& sample = SampleAt(row);
    switch (column) {
    case TimeColumn: return Text(TimeText(sample.GetTime()));
    case FlagsColumn: return Text(FlagsText(sample));
    case OCColumn: return Text(CellLettersText(sample.GetOCMask()));
    case ODCColumn: return Text(CellLettersText(sample.GetODCMask()));
    case TempColumn: return Text(TemperatureText(sample));
    case StackColumn: return Text(StackText(sample));
    case ChargeColumn: return Text(ChargeRateText(sample));
    }
    return QString();
}

qintptr CSampleListCtrl::RowData(int row) const
{
    // A raw sample has count 1 and a summary has more. Rows out of range give 0.
    return row >= 0 && row < m_count ? SampleAt(row).GetCount() : 0;
}

std::optional<QColor> CSampleListCtrl::RowBackground(int row) const
{
    // Only single-sample rows keep the default background. A row out of range has data 0, so it is
    // tinted.
    if (RowData(row) == 1)
        return std::nullopt;
    const QColor tint(SummaryTint[0], SummaryTint[1], SummaryTint[2]);
    const QColor base = palette().color(QPalette::Base);
    // A light palette (base at least as light as the text) takes the tint as it is.
    if (base.lightness() >= palette().color(QPalette::Text).lightness())
        return tint;
    constexpr double TintShare = 0.3;
    // On a dark palette each channel moves 30 % of the way from the base toward the tint. For
    // example, base red 30 and tint red 180 give 30 + 150 × 0.3 = 75.
    const auto channel = [](int tinted, int dark) { return static_cast<int>(dark + (tinted - dark) * TintShare); };
    return QColor(channel(tint.red(), base.red()), channel(tint.green(), base.green()), channel(tint.blue(), base.blue()));
}

// As CellText gives the columns, written straight into the text: a million rows copy at once.
void CSampleListCtrl::AppendRowText(std::string& text, int row) const
{
    // SampleAt indexes without any check, so row must lie in 0..RowCount()-1. Temperature, stack
    // and charge rate are taken from the sample's getters, not from the whole sample as CellText
    // takes them.
    const CSample& sample = SampleAt(row);
    AppendTimeText(text, sample.GetTime());
    text += '\t';
    AppendFlagsText(text, sample);
    text += '\t';
    AppendCellLettersText(text, sample.GetOCMask());
    text += '\t';
    AppendCellLettersText(text, sample.GetODCMask());
    text += '\t';
    AppendTemperatureText(text, sample.GetTemperature());
    text += '\t';
    AppendStackText(text, sample.GetStack());
    text += '\t';
    AppendChargeRateText(text, sample.GetChargeRate());
}
