#pragma once

#include <QMessageBox>

// A message box whose text wraps whole: a long word such as a path breaks where it must,
// after its slashes first. Copying (Ctrl+C) gives the text as it was given.
class CMessageBox : public QMessageBox
{
public:
    CMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons, QWidget* parent);

    const QString& GivenText() const { return m_text; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_text;
};

// The text with a break allowed after every slash and every few characters of a run that
// allows none (zero-width spaces), so that no line has to be cut.
QString BreakableText(const QString& text);
