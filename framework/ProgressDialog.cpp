/*
 * Reports progress by reading a clock on each step until about a second has passed. The first
 * later step creates a window-modal QProgressDialog, which lives until the reporter is destroyed.
 * The cursor override set when the dialog is shown is undone in the destructor, and only if the
 * dialog was ever created.
 */
#include "framework/ProgressDialog.h"

#include "framework/Dialog.h"
#include "framework/UserInteraction.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

namespace {

constexpr qint64 ShowAfterMs = 1000;
constexpr int Steps = 1000;

} // namespace

IProgress::~IProgress() = default;

ProgressDialog::ProgressDialog(QString text) : m_text(std::move(text))
{
    m_started.start();
}

ProgressDialog::~ProgressDialog()
{
    if (m_dialog)
        QApplication::restoreOverrideCursor();
}

bool ProgressDialog::Step(std::int64_t done, std::int64_t total)
{
    if (!m_dialog && m_started.elapsed() < ShowAfterMs)
        return true;
    if (!m_dialog)
        Show();
    // Progress is scaled to 0..Steps, so 300 of 1200 gives 250. A zero or negative total counts as
    // finished, and the value is held below Steps so the dialog never shows itself complete.
    const int value = total > 0 ? static_cast<int>(done * Steps / total) : Steps;
    // A modal dialog handles the pending events here, Cancel among them.
    m_dialog->setValue(std::min(value, Steps - 1));
    return !m_dialog->wasCanceled();
}

void ProgressDialog::Show()
{
    m_dialog = std::make_unique<QProgressDialog>(m_text, QStringLiteral("Cancel"), 0, Steps,
                                                 DialogParent(), DialogFrameFlags);
    m_dialog->setWindowTitle(QApplication::applicationDisplayName());
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    // The wait cursor would hide that Cancel can be pressed.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    m_dialog->show();
}
