#pragma once

#include <string>
#include <windows.h>

// What the writer's files on Windows share: opening a file to write, and the temporary files,
// which a process ended by Ctrl+C removes. Paths in UTF-8.

// Opens the existing file to write, without emptying it, shared with every other reader and
// writer: INVALID_HANDLE_VALUE when it may not be written (a file with the read-only attribute,
// one that another program holds open without sharing it, one its ACL keeps from us).
HANDLE OpenExistingToWrite(const std::string& path);

// Creates an empty file in the folder of target under a short name of its own, and gives its
// handle and name; INVALID_HANDLE_VALUE, with the system's error, when the folder takes no new
// file.
HANDLE CreateTemporaryBeside(const std::string& target, std::string& name);

// Puts the closed temporary file in place of target, which keeps its attributes and ACL where
// it existed; false, with the target as it was, when it cannot be done. Should a failed
// replacement have taken the target away, the temporary file, then the only copy, is kept
// and temporary emptied.
bool PlaceTemporary(std::string& temporary, const std::string& target);

// Removes a temporary file that is not to be kept.
void RemoveTemporary(const std::string& temporary);

// Removes every temporary file that writers hold, and keeps them from making or placing any more:
// for a process about to end.
void RemoveTemporariesForExit();
