#pragma once

#include <optional>
#include <string>

// The path at the end of the chain of symbolic links that starts at path, which need not exist;
// path itself when it is no link. Nothing for a loop or a link that cannot be read.
std::optional<std::string> FollowLinks(std::string path);
