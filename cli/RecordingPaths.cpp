#include "cli/RecordingPaths.h"

#include "cli/Command.h"
#include "recording/Messages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool IsRecordingName(const fs::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".kvd";
}

// Adds the .kvd files beneath the folder, entering no link to a folder; reports each folder
// that cannot be read. False when one could not.
bool AddFolder(const fs::path& folder, std::vector<std::string>& found)
{
    bool complete = true;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            complete = AddFolder(it->path(), found) && complete;
        else if (IsRecordingName(it->path()) && it->is_regular_file(ignored))
            found.push_back(it->path().string());
    }
    if (error) {
        ReportFailure(Messages::WithPath(Messages::ErrorOpening, folder.string()));
        return false;
    }
    return complete;
}

} // namespace

RecordingPaths ListRecordings(const std::vector<std::string>& arguments)
{
    RecordingPaths list;
    for (const std::string& argument : arguments) {
        std::error_code error;
        if (argument != "-" && fs::is_directory(argument, error)) {
            list.folderGiven = true;
            std::vector<std::string> found;
            list.complete = AddFolder(argument, found) && list.complete;
            std::sort(found.begin(), found.end());
            list.paths.insert(list.paths.end(), found.begin(), found.end());
        } else {
            list.paths.push_back(argument);
        }
    }
    return list;
}
