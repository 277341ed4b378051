#pragma once

#include "framework/UserInteraction.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Answers every modal exchange from a script and records what was asked; never blocks.
class ScriptedInteraction : public IUserInteraction
{
public:
    struct Message
    {
        QString text;
        MessageIcon icon;
    };

    ScriptedInteraction();
    ~ScriptedInteraction() override;

    void MessageBox(const QString& text, MessageIcon icon) override;
    std::optional<QString> OpenFileName(const FileDialogRequest& request) override;
    std::optional<QString> SaveFileName(const FileDialogRequest& request) override;
    bool ConfirmOverwrite(const QString& path) override;
    void ShowDialog(QWidget* dialog) override;
    std::unique_ptr<IProgress> BeginProgress(const QString& text) override;

    // Answers of the next dialogs, in order; an empty answer cancels. Without one, a dialog cancels.
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<bool> overwriteAnswers;
    // The user cancels progress at this step (counted from 1 over all progress shown).
    std::optional<int> cancelAtProgressStep;
    // What the user does in the next dialogs shown, in order: fills them in, presses their
    // buttons. Without one, a dialog is closed as cancelled.
    std::deque<std::function<void(QWidget& dialog)>> dialogActions;

    std::vector<Message> messages;
    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;
    QStringList overwriteQuestions;
    QStringList dialogsShown;
    QStringList progressTexts;
    int progressSteps = 0;

    QStringList MessageTexts() const;

private:
    std::optional<QString> NextFileAnswer();
};
