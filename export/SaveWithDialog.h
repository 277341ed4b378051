#pragma once

#include "export/SessionFiles.h"
#include "framework/UserInteraction.h"

#include <functional>
#include <string>

// Tells the user why a file was not written; nothing when it was.
void ReportWriteOutcome(WriteOutcome outcome, const std::string& path);

// The save dialog, started in the folder where a file of the request's extension was last
// saved in this run, else in the request's folder, with the default extension applied. An
// existing file is replaced only once the user confirms (declining shows the dialog again);
// one that cannot be written is reported at once. None when cancelled or reported.
std::optional<std::string> PromptSaveTarget(const FileDialogRequest& request);

// Asks for a file with the save dialog, writes it under the wait cursor and reports a failure.
void SaveWithDialog(const FileDialogRequest& request, const std::function<WriteOutcome(const std::string& path)>& write);
