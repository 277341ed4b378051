/*
 * Builds and fills a right-docked pane that shows one session's statistics as labelled values
 * above a per-cell table. The constructor lays out caption and value label pairs in a grid, adds a
 * Min/Mean/Max title row with three-value rows beneath it, then a read-only table with one row per
 * analysis cell, and a note label at the bottom. ShowStatistics turns the statistics into text
 * through TextsOfStatistics, writes each field and table cell, and hides the note. ShowNone blanks
 * them all and shows the note instead. The Gap and Undated rows appear or vanish together with
 * their captions through ShowWhenNotZero, where the count, not the text, decides.
 */
#include "windows/StatisticsPane.h"

#include "analysis/AnalysisText.h"
#include "analysis/StatisticsTexts.h"
#include "framework/FrameWnd.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Captions are left-aligned. Values are right-aligned and selectable with the mouse so they can be
// copied.
QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLabel* Value(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The pane stays in the right dock area and has no move, float or close features.
CStatisticsPane::CStatisticsPane(CFrameWndEx* frame) : QDockWidget(QStringLiteral("Statistics"), frame)
{
    setObjectName(QStringLiteral("StatisticsPane"));
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    setAllowedAreas(Qt::RightDockWidgetArea);

    auto* body = new QWidget(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    // Every value label exists before layout, so m_fields holds no nulls. Only rows built by
    // single get captions, so m_captions stays null for the Min/Mean/Max fields.
    for (QLabel*& field : m_fields)
        field = Value(body);

    int row = 0;
    // Puts the caption in column 0 and the value across columns 1 to 3, then advances the shared
    // row counter.
    const auto single = [&](const QString& caption, Field field) {
        m_captions[field] = Caption(caption, body);
        grid->addWidget(m_captions[field], row, 0);
        grid->addWidget(m_fields[field], row, 1, 1, 3);
        ++row;
    };
    single(QStringLiteral("Duration"), Duration);
    single(QStringLiteral("Samples"), Samples);
    single(QStringLiteral("Gap"), Gap);
    single(QStringLiteral("Undated"), Undated);
    // Gap and Undated start hidden. These calls must come after single has made their captions,
    // because ShowWhenNotZero touches them.
    ShowWhenNotZero(Gap, 0, QString());
    ShowWhenNotZero(Undated, 0, QString());
    m_captions[Gap]->setToolTip(QStringLiteral("Time between samples more than five seconds apart: not counted"));
    m_captions[Undated]->setToolTip(QStringLiteral("Samples whose time does not read: left out of the statistics"));
    // A blank caption in column 0 keeps the Min/Mean/Max titles over the value columns.
    grid->addWidget(Caption(QString(), body), row, 0);
    for (int column = 0; column < 3; ++column) {
        static const char* const titles[3] = {"Min", "Mean", "Max"};
        QLabel* title = Caption(QString::fromLatin1(titles[column]), body);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(title, row, column + 1);
    }
    ++row;
    // Relies on the enum order: first, first+1 and first+2 are one measure's Min, Mean and Max, so
    // StackMin+2 is StackMax.
    const auto range = [&](const QString& caption, Field first) {
        grid->addWidget(Caption(caption, body), row, 0);
        for (int column = 0; column < 3; ++column)
            grid->addWidget(m_fields[first + column], row, column + 1);
        ++row;
    };
    range(QStringLiteral("Temperature (\u00B0C)"), TemperatureMin);
    range(QStringLiteral("Stack"), StackMin);
    range(QStringLiteral("Charge rate"), ChargeRateMin);
    single(QStringLiteral("Charging"), Charging);
    single(QStringLiteral("Discharging"), Discharging);
    single(QStringLiteral("Idle"), Idle);
    single(QStringLiteral("Flag I samples"), FlagI);
    single(QStringLiteral("Flag B samples"), FlagB);

    m_cells.setParent(body);
    m_cells.setRowCount(AnalysisCellCount);
    m_cells.setColumnCount(CellColumnCount);
    m_cells.setHorizontalHeaderLabels({QStringLiteral("OC\nevents"), QStringLiteral("OC\non-time"),
                                       QStringLiteral("ODC\nevents"), QStringLiteral("ODC\non-time")});
    QStringList letters;
    for (int cell = 0; cell < AnalysisCellCount; ++cell)
        letters << QString(QLatin1Char(CellLetter(cell)));
    m_cells.setVerticalHeaderLabels(letters);
    for (int cell = 0; cell < AnalysisCellCount; ++cell)
        for (int column = 0; column < CellColumnCount; ++column) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setFlags(Qt::ItemIsEnabled);
            m_cells.setItem(cell, column, item);
        }
    m_cells.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_cells.setSelectionMode(QAbstractItemView::NoSelection);
    m_cells.setFocusPolicy(Qt::NoFocus);
    m_cells.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows have a fixed height of the font's height plus 4 pixels.
    const int rowHeight = m_cells.fontMetrics().height() + 4;
    m_cells.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_cells.verticalHeader()->setDefaultSectionSize(rowHeight);
    m_cells.verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_cells.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Room for "OC on-time" values of many hours in each column.
    const int columnWidth = m_cells.fontMetrics().horizontalAdvance(QStringLiteral("000:00:00")) + 12;
    // The minimum width adds the row-header width, four columns of the sample width, a scroll
    // bar's width and 4 pixels. This keeps the stretched columns from getting narrower than the
    // widest time, since horizontal scrolling is off.
    m_cells.setMinimumWidth(m_cells.verticalHeader()->sizeHint().width() + CellColumnCount * columnWidth
                            + m_cells.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);

    m_note.setParent(body);
    m_note.setWordWrap(true);

    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addLayout(grid);
    layout->addSpacing(6);
    // Stretch factor 1 gives the table any spare height.
    layout->addWidget(&m_cells, 1);
    layout->addWidget(&m_note);
    setWidget(body);
    // The pane starts blank with this note showing.
    ShowNone(QStringLiteral("No session selected"));
    frame->addDockWidget(Qt::RightDockWidgetArea, this);
}

void CStatisticsPane::ShowStatistics(const SessionStatistics& statistics)
{
    const StatisticsTexts texts = TextsOfStatistics(statistics);
    const auto set = [this](Field field, const std::string& text) {
        m_fields[field]->setText(QString::fromStdString(text));
    };
    set(Duration, texts.duration);
    set(Samples, texts.samples);
    // The count decides visibility, so a gapSeconds of 0 hides the Gap row whatever texts.gap
    // holds.
    ShowWhenNotZero(Gap, statistics.gapSeconds, QString::fromStdString(texts.gap));
    ShowWhenNotZero(Undated, statistics.undatedSamples, QString::fromStdString(texts.undated));
    // texts.ranges[measure][column] goes to firsts[measure]+column, so ranges[1][2] lands in
    // StackMax.
    const Field firsts[3] = {TemperatureMin, StackMin, ChargeRateMin};
    for (int measure = 0; measure < 3; ++measure)
        for (int column = 0; column < 3; ++column)
            set(static_cast<Field>(firsts[measure] + column), texts.ranges[measure][column]);
    set(Charging, texts.charging);
    set(Discharging, texts.discharging);
    set(Idle, texts.idle);
    set(FlagI, texts.flagI);
    set(FlagB, texts.flagB);
    for (int cell = 0; cell < AnalysisCellCount; ++cell)
        for (int column = 0; column < CellColumnCount; ++column)
            m_cells.item(cell, column)->setText(QString::fromStdString(texts.cells[cell][column]));
    // Real statistics replace the note, so it is cleared and hidden.
    m_note.clear();
    m_note.hide();
}

void CStatisticsPane::ShowWhenNotZero(Field field, std::int64_t count, const QString& text)
{
    // A hidden field's text is cleared as well, so FieldText reads empty when the count is 0.
    m_fields[field]->setText(count != 0 ? text : QString());
    m_fields[field]->setVisible(count != 0);
    m_captions[field]->setVisible(count != 0);
}

void CStatisticsPane::ShowNone(const QString& note)
{
    // Clears every field, hidden ones included.
    for (QLabel* field : m_fields)
        field->clear();
    ShowWhenNotZero(Gap, 0, QString());
    ShowWhenNotZero(Undated, 0, QString());
    for (int cell = 0; cell < AnalysisCellCount; ++cell)
        for (int column = 0; column < CellColumnCount; ++column)
            m_cells.item(cell, column)->setText(QString());
    m_note.setText(note);
    // An empty note hides the label.
    m_note.setVisible(!note.isEmpty());
}

QString CStatisticsPane::CellText(int cell, CellColumn column) const
{
    const QTableWidgetItem* item = m_cells.item(cell, column);
    // QTableWidget::item gives null for a cell or column outside the table, which yields an empty
    // string here.
    return item ? item->text() : QString();
}
