/*
 * Shows a dialog that asks for a time: a line edit prefilled with the given text and selected, a
 * disabled hint naming two accepted forms, and a hidden error label. The OK button runs OnOK,
 * which parses the trimmed text and accepts only when a time came out. Otherwise the dialog shows
 * the parse message and selects the text again for retyping. Time() gives the parsed time once
 * DoModal has returned.
 */
#include "windows/GoToTimeDlg.h"

#include "analysis/SampleRange.h"
#include "app/Resource.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

CGoToTimeDlg::CGoToTimeDlg(const QString& time, QWidget* parent) : CDialog(IDD_GOTO_TIME, parent)
{
    setWindowTitle(QStringLiteral("Go to Time"));
    auto* prompt = new QLabel(QStringLiteral("Select the sample at or before this time:"), this);
    m_timeEdit.setParent(this);
    m_timeEdit.setText(time);
    m_timeEdit.selectAll();
    // The edit is one and a half times as wide as a sample timestamp, so ordinary inputs fit
    // without scrolling.
    m_timeEdit.setMinimumWidth(m_timeEdit.fontMetrics().horizontalAdvance(QStringLiteral("2015-Feb-09 20:49:25")) * 3 / 2);
    prompt->setBuddy(&m_timeEdit);
    auto* forms = new QLabel(QStringLiteral("For instance 2015-Feb-09 20:49:25 or 2015-02-09T20:49:25"), this);
    forms->setEnabled(false);
    m_error.setParent(this);
    m_error.setWordWrap(true);
    m_error.hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(&m_timeEdit);
    layout->addWidget(forms);
    layout->addWidget(&m_error);
    layout->addWidget(buttons);
    // A fixed-size constraint makes the dialog grow when the error label appears and shrink back
    // to its layout's size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CGoToTimeDlg::OnOK()
{
    // Trimming keeps surrounding spaces from making the parse fail.
    const std::string text = m_timeEdit.text().trimmed().toStdString();
    // m_time is assigned on every attempt, so after a failed one Time() is empty again.
    m_time = ParseRangeTime(text);
    if (m_time) {
        accept();
        return;
    }
    m_error.setText(QString::fromStdString(NotATimeText(text)));
    m_error.show();
    m_timeEdit.setFocus();
    m_timeEdit.selectAll();
}
