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

// Reads one folder whole, then closes it: the folders beneath it to walk, and its recordings:
// every .kvd name that is not a folder, links that lead nowhere or to themselves included
// (opening them reports them). Links to folders are neither entered nor listed. False when
// the folder cannot be read.
bool ReadFolder(const std::string& folder, std::vector<std::string>& folders, std::vector<std::string>& found)
{
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        const bool link = it->is_symlink(ignored);
        const bool isFolder = it->is_directory(ignored);
        if (isFolder && !link)
            folders.push_back(it->path().string());
        else if (!isFolder && IsRecordingName(it->path()))
            found.push_back(it->path().string());
    }
    return !error;
}

// Adds the recordings beneath the folder, reporting each folder that cannot be read; false
// when one could not. The walk keeps paths as text and no folder open, so that its memory
// follows the recordings found and the folders waiting, however deep the tree.
bool AddFolder(const std::string& root, std::vector<std::string>& found)
{
    bool complete = true;
    std::vector<std::string> waiting{root};
    while (!waiting.empty()) {
        const std::string folder = std::move(waiting.back());
        waiting.pop_back();
        if (!ReadFolder(folder, waiting, found)) {
            ReportFailure(Messages::WithPath(Messages::ErrorOpening, folder));
            complete = false;
        }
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
