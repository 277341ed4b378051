#pragma once

#include <string>
#include <sys/types.h>

// Creates an empty file with the permissions in the folder of target, under a short name of
// its own whatever the length of target's. Gives its descriptor and sets name; -1 with errno
// set when the folder takes no new file.
int CreateTemporaryBeside(const std::string& target, mode_t mode, std::string& name);
