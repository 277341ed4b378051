/*
 * Builds message boxes that display a copy of their text made breakable for word wrap while
 * keeping the text as given, which Ctrl+C copies. BreakableText walks the text once and inserts a
 * zero-width space after each slash and after every LongestRun characters of a run that has no
 * space or hyphen.
 */
#include "framework/MessageBox.h"

#include "framework/Dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

namespace {

constexpr QChar ZeroWidthSpace(0x200B);
// The longest run of characters between two places where a line may break.
constexpr int LongestRun = 16;

} // namespace

CMessageBox::CMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, BreakableText(text), buttons, parent, DialogFrameFlags), m_text(text)
{
}

void CMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        // The given text, without the inserted zero-width spaces, goes to the clipboard, and
        // returning here keeps the base class from handling the same key.
        QApplication::clipboard()->setText(m_text);
        return;
    }
    QMessageBox::keyPressEvent(event);
}

QString BreakableText(const QString& text)
{
    QString breakable;
    breakable.reserve(text.size() + text.size() / LongestRun);
    int run = 0;
    for (const QChar c : text) {
        breakable += c;
        if (c.isSpace() || c == QLatin1Char('-')) {
            run = 0;
        } else if (c == QLatin1Char('/') || ++run == LongestRun) {
            breakable += ZeroWidthSpace;
            run = 0;
        }
    }
    return breakable;
}
