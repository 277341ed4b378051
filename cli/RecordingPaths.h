#pragma once

#include <string>
#include <vector>

// The recordings that FILE arguments stand for.
struct RecordingPaths
{
    std::vector<std::string> paths;
    bool folderGiven = false;
    bool complete = true;   // false when a folder could not be read whole (reported)
};

// A file argument as given; a folder for every .kvd name beneath it that is not a folder, in
// sorted path order (a broken link too, which fails to open as any unusable recording does),
// following no link to a folder. A folder that cannot be read is reported and left out.
RecordingPaths ListRecordings(const std::vector<std::string>& arguments);
