/*
 * Stands in for the user in tests. While it lives it is installed as the interaction handler, and
 * it records every message, file request, overwrite question, dialog title and progress text. Each
 * question is answered from the front of its scripted queue. An empty queue answers like a user
 * who cancels: no file, no overwrite, and the dialog left untouched.
 */
#include "tests/support/ScriptedInteraction.h"

#include "framework/Progress.h"

#include <QWidget>

namespace {

class ScriptedProgress : public IProgress
{
public:
    explicit ScriptedProgress(ScriptedInteraction& script) : m_script(script) {}

    bool Step(std::int64_t, std::int64_t) override
    {
        ++m_script.progressSteps;
        // Steps are counted from 1 over every progress object; with cancelAtProgressStep 3, the
        // third Step overall returns false. An unset value never equals a count, so no step
        // cancels.
        return m_script.cancelAtProgressStep != m_script.progressSteps;
    }

private:
    // This is a reference, so a progress object must not outlive the script it reports to.
    ScriptedInteraction& m_script;
};

} // namespace

ScriptedInteraction::ScriptedInteraction()
{
    SetUserInteraction(this);
}

ScriptedInteraction::~ScriptedInteraction()
{
    SetUserInteraction(nullptr);
}

void ScriptedInteraction::MessageBox(const QString& text, MessageIcon icon)
{
    messages.push_back({text, icon});
}

std::optional<QString> ScriptedInteraction::OpenFileName(const FileDialogRequest& request)
{
    openRequests.push_back(request);
    return NextFileAnswer();
}

std::optional<QString> ScriptedInteraction::SaveFileName(const FileDialogRequest& request)
{
    saveRequests.push_back(request);
    return NextFileAnswer();
}

bool ScriptedInteraction::ConfirmOverwrite(const QString& path)
{
    overwriteQuestions << path;
    if (overwriteAnswers.empty())
        return false;
    const bool answer = overwriteAnswers.front();
    overwriteAnswers.pop_front();
    return answer;
}

void ScriptedInteraction::ShowDialog(QWidget* dialog)
{
    dialogsShown << dialog->windowTitle();
    if (dialogActions.empty())
        return;
    const auto action = dialogActions.front();
    dialogActions.pop_front();
    action(*dialog);
}

std::unique_ptr<IProgress> ScriptedInteraction::BeginProgress(const QString& text)
{
    progressTexts << text;
    return std::make_unique<ScriptedProgress>(*this);
}

QStringList ScriptedInteraction::MessageTexts() const
{
    QStringList texts;
    for (const Message& message : messages)
        texts << message.text;
    return texts;
}

std::optional<QString> ScriptedInteraction::NextFileAnswer()
{
    // An entry holding no value is used up and cancels, the same as an exhausted queue.
    if (fileAnswers.empty())
        return std::nullopt;
    const QString answer = fileAnswers.front().value_or(QString());
    const bool cancelled = !fileAnswers.front().has_value();
    fileAnswers.pop_front();
    if (cancelled)
        return std::nullopt;
    return answer;
}
