#pragma once

#include "files/SystemFile.h"

#include <string>
#include <string_view>

// What FileWriter asks of the system: one file for POSIX systems, one for Windows.

// Standard output, as it is.
SystemFile StandardOutputFile();

// Opens a device or FIFO to write into as it is; NoFile when it cannot.
SystemFile OpenStreamToWrite(const std::string& path);

// Opens an existing file to write, without emptying it; NoFile when it may not be written.
SystemFile OpenFileToWrite(const std::string& path);

// Creates the empty temporary file beside target that is to replace it, with the permissions
// of existing (open) or, when that is NoFile, those of a new file, and sets temporary. NoFile
// when it cannot; takesNoFile then tells whether the folder takes no new file, so that an
// existing file is to be rewritten in place instead.
SystemFile CreateReplacement(const std::string& target, SystemFile existing, std::string& temporary,
                             bool& takesNoFile);

// Writes every byte; false when any could not be written.
bool WriteAllTo(SystemFile file, std::string_view bytes);

// Puts the written bytes on disk.
bool SyncToDisk(SystemFile file);

// Empties a file rewritten in place.
bool EmptyFile(SystemFile file);

bool CloseFile(SystemFile file);

// Puts the closed temporary file in place of target; false, with target as it was, when it
// cannot. Empties temporary when the temporary file is to be kept after all.
bool PutInPlace(std::string& temporary, const std::string& target);

// Removes a temporary file that is not to be kept.
void RemoveTemporaryFile(const std::string& temporary);
