#pragma once

#include <string>

// The path up to and including its last slash; empty for a bare name, which lies in the
// working folder.
std::string FolderPrefix(const std::string& path);
