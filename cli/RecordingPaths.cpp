#include "cli/RecordingPaths.h"

#include "cli/Command.h"
#include "cli/FileSystem.h"
#include "recording/Messages.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// A name whose extension is .kvd in any case; ".kvd" alone is a hidden file's name, without one.
bool IsRecordingName(const std::string& name)
{
    constexpr std::string_view Extension = ".kvd";
    return name.size() > Extension.size()
        && std::equal(Extension.begin(), Extension.end(), name.end() - Extension.size(),
                      [](char e, unsigned char c) { return e == std::tolower(c); });
}

// Reads one folder whole, then closes it: the folders beneath it to walk, and its recordings:
// every .kvd name that is not a folder, links that lead nowhere or to themselves included
// (opening them reports them). Links to folders are neither entered nor listed. False when
// the folder cannot be read.
bool ReadFolder(const std::string& folder, std::vector<std::string>& folders, std::vector<std::string>& found)
{
    return ListFolder(folder, [&](const std::string& name, std::string path, EntryKind kind) {
        if (kind == EntryKind::Folder)
            folders.push_back(std::move(path));
        else if (kind == EntryKind::Other && IsRecordingName(name))
            found.push_back(std::move(path));
    });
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
        if (argument != "-" && IsFolder(argument)) {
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
