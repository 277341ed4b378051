#pragma once

#include <string>

// The path up to and including its last separator (a slash; on Windows a backslash too, or a
// drive's colon); empty for a bare name, which lies in the working folder.
std::string FolderPrefix(const std::string& path);
