#pragma once

#include "framework/Progress.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;

// A modal progress dialog with Cancel over the active window, shown once the work has taken
// about a second; until then a step costs a clock reading.
class ProgressDialog : public IProgress
{
public:
    explicit ProgressDialog(QString text);
    ~ProgressDialog() override;

    bool Step(std::int64_t done, std::int64_t total) override;

private:
    void Show();

    QString m_text;
    QElapsedTimer m_started;
    std::unique_ptr<QProgressDialog> m_dialog;
};
