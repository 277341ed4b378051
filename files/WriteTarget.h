#pragma once

#include <cstdint>
#include <string>

// How the writer treats what a path names.
enum class TargetKind
{
    StandardOutput,   // "-": written into the descriptor as it is
    NewFile,          // nothing there yet: a file is created
    File,             // a regular file: replaced, or rewritten in place
    FileInPlace,      // a regular file known only by a path of the system (/proc): rewritten in place
    Stream,           // a device, FIFO or socket: written into as it is
    Unusable,         // a folder, an empty name, or a path that cannot be looked up
};

struct WriteTarget
{
    TargetKind kind;
    std::string path;   // for files, the one at the end of any symbolic links
};

// What the path names, with symbolic links followed.
WriteTarget FindWriteTarget(const std::string& path);

// Whether a write to path would be refused before a byte is written, as FileWriter refuses it:
// a folder, a path that cannot be looked up, or a file that cannot be opened to write. Where a
// new file would be made, or a device or FIFO written into, only the write finds out.
bool WriteRefused(const std::string& path);

// Whether writing to path writes into the file of that device and inode: the file it names,
// through any links, or for "-" the file standard output is open on.
bool WritesInto(const std::string& path, std::uint64_t device, std::uint64_t inode);
