/*
 * Builds the About box from places in its dialog template, converted by CFormView::DialogRect: an
 * icon, two labels and an OK button. A label may grow wider than its template place to fit its
 * text at the dialog's font. The dialog then widens so that the wider label keeps the template's
 * right margin, and OK moves right by the same amount.
 */
#include "app/AboutDlg.h"

#include "app/Resource.h"
#include "framework/Resources.h"
#include "framework/View.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// A label at its place in the dialog template, as wide as its text needs at the dialog's font.
QLabel* TextLabel(const QString& text, const QRect& templateRect, QWidget* dialog)
{
    auto* label = new QLabel(text, dialog);
    label->setTextFormat(Qt::PlainText);
    // A label is never narrower than its template rectangle, and never shorter than its size hint.
    const int width = std::max(templateRect.width(), label->fontMetrics().horizontalAdvance(text) + 2);
    label->setGeometry(templateRect.x(), templateRect.y(), width, std::max(templateRect.height(), label->sizeHint().height()));
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(IDD_ABOUTBOX, parent)
{
    setWindowTitle(QStringLiteral("About Kovelo"));
    const QRect templateRect = CFormView::DialogRect(0, 0, 170, 62);

    auto* icon = new QLabel(this);
    icon->setGeometry(CFormView::DialogRect(14, 14, 21, 20));
    // The pixmap is taken at the label's size, so the geometry has to be set first.
    icon->setPixmap(Resources().Icon(IDR_MAINFRAME).pixmap(icon->size()));

    const QLabel* name = TextLabel(QStringLiteral("Kovelo, Version 1.0"), CFormView::DialogRect(42, 14, 114, 8), this);
    const QLabel* notice =
        TextLabel(QStringLiteral("Vantrel Recorder post-processor"), CFormView::DialogRect(42, 26, 114, 8), this);

    // The texts keep the template's right margin; OK stays at the right edge.
    const int margin = templateRect.width() - CFormView::DialogRect(42, 0, 114, 0).right() - 1;
    const int width = std::max({templateRect.width(), name->geometry().right() + 1 + margin,
                                notice->geometry().right() + 1 + margin});
    const QRect okRect = CFormView::DialogRect(113, 41, 50, 14);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    // The button moves by as much as the dialog grew; with no growth it stays at its template
    // place.
    ok->setGeometry(okRect.translated(width - templateRect.width(), 0));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The dialog is fixed at the computed width and the template's height.
    setFixedSize(width, templateRect.height());
}
