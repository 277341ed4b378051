/*
 * Saves a file from the user interface. PromptSaveTarget shows the save dialog, adds the default
 * extension, checks an existing file and remembers the chosen folder per extension in the
 * application. SaveWithDialog then runs the given writer under a wait cursor, and
 * ReportWriteOutcome shows a message box for any outcome other than Written.
 */
#include "export/SaveWithDialog.h"

#include "files/WriteTarget.h"
#include "framework/WaitCursor.h"
#include "framework/WinApp.h"

#include <QFileInfo>

namespace {

QString WithDefaultExtension(const QString& path, const QString& extension)
{
    // A name that already has any suffix keeps it: with extension csv, "data.txt" stays as it is,
    // while "data" becomes "data.csv".
    if (extension.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + extension;
}

} // namespace

void ReportWriteOutcome(WriteOutcome outcome, const std::string& path)
{
    if (outcome != WriteOutcome::Written)
        AfxMessageBox(QString::fromStdString(OutcomeMessage(outcome, path)), MessageIcon::Exclamation);
}

std::optional<std::string> PromptSaveTarget(const FileDialogRequest& request)
{
    FileDialogRequest asked = request;
    CWinAppEx* app = AfxGetApp();
    if (app && app->m_saveFolders.count(request.defaultExtension))
        asked.folder = app->m_saveFolders[request.defaultExtension];
    for (;;) {
        const std::optional<QString> chosen = UserInteraction().SaveFileName(asked);
        if (!chosen)
            return std::nullopt;
        const QString path = WithDefaultExtension(*chosen, request.defaultExtension);
        // An existing file that cannot be written is reported as an open failure and ends the
        // prompt, without showing the dialog again.
        if (QFileInfo::exists(path) && WriteRefused(path.toStdString())) {
            ReportWriteOutcome(WriteOutcome::OpenFailed, path.toStdString());
            return std::nullopt;
        }
        // Declining the overwrite loops back to the dialog, which starts in the same folder as
        // before.
        if (QFileInfo::exists(path) && !UserInteraction().ConfirmOverwrite(path))
            continue;
        // The folder is remembered only for a path that is actually returned.
        if (app)
            app->m_saveFolders[request.defaultExtension] = QFileInfo(path).absolutePath();
        return path.toStdString();
    }
}

void SaveWithDialog(const FileDialogRequest& request, const std::function<WriteOutcome(const std::string& path)>& write)
{
    const std::optional<std::string> path = PromptSaveTarget(request);
    if (!path)
        return;
    WriteOutcome outcome = WriteOutcome::Written;
    {
        // The wait cursor's scope ends before the report, so the message box appears with the
        // normal cursor.
        CWaitCursor wait;
        outcome = write(*path);
    }
    ReportWriteOutcome(outcome, *path);
}
