#pragma once

// The kinds of target a file write meets, one case each, for the writer and for kovelo-cli: how
// the folder is laid out, what the write must give, and what the folder holds afterwards.

#include "files/WriteOutcome.h"
#include "tests/support/FileChecks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace write_targets {

namespace fs = std::filesystem;

inline const std::string Earlier = "earlier content\n";

// A fresh folder with the folder "target" to write into, removed afterwards.
class TargetFolder
{
public:
    TargetFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "kovelo-files-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        root = pattern;
        fs::create_directory(target());
    }
    ~TargetFolder()
    {
        fs::permissions(target(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
    TargetFolder(const TargetFolder&) = delete;
    TargetFolder& operator=(const TargetFolder&) = delete;

    fs::path target() const { return root / "target"; }
    fs::path capture() const { return root / "stdout"; }

    fs::path root;
};

// An entry of the target folder afterwards: a file with its bytes (the earlier ones, or those
// written) and its permissions where they matter, a link with the path it holds, a folder or a
// FIFO.
struct Entry
{
    fs::file_type type;
    std::string content = {};
    bool holdsWritten = false;
    fs::perms perms = fs::perms::unknown;
};

inline Entry EarlierFile(fs::perms perms = fs::perms::unknown)
{
    return {fs::file_type::regular, Earlier, false, perms};
}

inline Entry WrittenFile(fs::perms perms = fs::perms::unknown)
{
    return {fs::file_type::regular, {}, true, perms};
}

inline Entry Link(const std::string& to)
{
    return {fs::file_type::symlink, to};
}

inline const Entry Folder = {fs::file_type::directory};
inline const Entry Fifo = {fs::file_type::fifo};

// Every entry under the folder, by its path relative to the folder.
inline std::map<std::string, Entry> EntriesUnder(const fs::path& folder)
{
    std::map<std::string, Entry> entries;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        const fs::file_status status = fs::symlink_status(item.path());
        Entry entry{status.type()};
        if (status.type() == fs::file_type::regular) {
            entry.content = FileBytes(item.path());
            entry.perms = status.permissions();
        } else if (status.type() == fs::file_type::symlink) {
            entry.content = fs::read_symlink(item.path()).string();
        }
        entries[item.path().lexically_relative(folder).string()] = entry;
    }
    return entries;
}

// Compares the folder with what it should hold, the written files with the bytes written.
inline void ExpectEntries(const fs::path& folder, const std::map<std::string, Entry>& expected,
                          const std::string& written)
{
    const std::map<std::string, Entry> actual = EntriesUnder(folder);
    std::set<std::string> actualNames;
    std::set<std::string> expectedNames;
    for (const auto& [name, entry] : actual)
        actualNames.insert(name);
    for (const auto& [name, entry] : expected)
        expectedNames.insert(name);
    EXPECT_EQ(actualNames, expectedNames);
    for (const auto& [name, entry] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end())
            continue;
        EXPECT_EQ(found->second.type, entry.type) << name;
        EXPECT_EQ(found->second.content, entry.holdsWritten ? written : entry.content) << name;
        if (entry.perms != fs::perms::unknown) {
            EXPECT_EQ(found->second.perms, entry.perms) << name;
        }
    }
}

// The regular files of a folder that is not ours, whose other entries may come and go.
inline std::set<std::string> RegularFilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        if (fs::symlink_status(item.path()).type() == fs::file_type::regular)
            names.insert(item.path().filename().string());
    return names;
}

// Where the bytes go besides the files of the folder.
enum class Stream
{
    None,
    StandardOutput,         // standard output is the file capture()
    ClosedStandardOutput,   // standard output is closed
    Fifo,                   // the FIFO "pipe" of the folder, which the test reads
};

struct WriteTargetCase
{
    const char* label;
    std::function<std::string(const fs::path& folder)> prepare;   // lays out the folder, gives the target
    bool asNormalUser;                                              // a case of permissions
    Stream stream;
    WriteOutcome outcome;
    std::string message;                                            // %s stands for the target
    std::map<std::string, Entry> after;                             // the folder's entries afterwards
};

inline void PrintTo(const WriteTargetCase& c, std::ostream* out)
{
    *out << c.label;
}

// What the case's stream receives.
inline std::string StreamedFor(const WriteTargetCase& c, const std::string& written)
{
    const bool streams = c.stream == Stream::StandardOutput || c.stream == Stream::Fifo;
    return streams && c.outcome == WriteOutcome::Written ? written : std::string();
}

// All that can be read from a FIFO whose writers are gone.
inline std::string Drain(int fd)
{
    std::string bytes;
    char chunk[4096];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, static_cast<std::size_t>(got));
    return bytes;
}

// Opens the FIFO of the case, if any, to read without waiting; gives -2 when there is none.
inline int OpenFifoReader(const WriteTargetCase& c, const TargetFolder& folder)
{
    if (c.stream != Stream::Fifo)
        return -2;
    return open((folder.target() / "pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// The message of the case for the target.
inline std::string MessageFor(const WriteTargetCase& c, const std::string& target)
{
    std::string message = c.message;
    if (const std::size_t at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, target);
    return message;
}

inline void WriteBytes(const fs::path& path, const std::string& bytes, fs::perms perms = fs::perms::unknown)
{
    std::ofstream(path, std::ios::binary) << bytes;
    if (perms != fs::perms::unknown)
        fs::permissions(path, perms);
}

inline const fs::perms ReadWrite = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
inline const fs::perms ReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
inline const fs::perms ReadOnlyFolder =
    ReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

inline const std::string LongestName(255, 'n');
inline const std::string LongName(249, 'n');

// An earlier file of that name in the folder, with the permissions; gives its path.
inline std::string EarlierIn(const fs::path& folder, const std::string& name, fs::perms perms = fs::perms::unknown)
{
    WriteBytes(folder / name, Earlier, perms);
    return (folder / name).string();
}

inline const std::vector<WriteTargetCase>& WriteTargetCases()
{
    static const std::vector<WriteTargetCase> cases = {
        {"NewFile", [](const fs::path& folder) { return (folder / "out").string(); }, false, Stream::None,
         WriteOutcome::Written, "", {{"out", WrittenFile()}}},
        {"FileKeepsItsPermissions", [](const fs::path& folder) { return EarlierIn(folder, "out", ReadWrite); }, false,
         Stream::None, WriteOutcome::Written, "", {{"out", WrittenFile(ReadWrite)}}},
        {"ReadOnlyFile", [](const fs::path& folder) { return EarlierIn(folder, "out", ReadOnly); }, true, Stream::None,
         WriteOutcome::OpenFailed, "Error opening %s", {{"out", EarlierFile(ReadOnly)}}},
        {"SymbolicLink",
         [](const fs::path& folder) {
             EarlierIn(folder, "real");
             fs::create_symlink("real", folder / "link");
             return (folder / "link").string();
         },
         false, Stream::None, WriteOutcome::Written, "", {{"link", Link("real")}, {"real", WrittenFile()}}},
        {"ChainOfLinksAcrossFolders",
         [](const fs::path& folder) {
             EarlierIn(folder, "real");
             fs::create_directory(folder / "sub");
             fs::create_symlink("../real", folder / "sub" / "second");
             fs::create_symlink("sub/second", folder / "first");
             return (folder / "first").string();
         },
         false, Stream::None, WriteOutcome::Written, "",
         {{"first", Link("sub/second")}, {"sub", Folder}, {"sub/second", Link("../real")}, {"real", WrittenFile()}}},
        {"DanglingLinkCreatesItsTarget",
         [](const fs::path& folder) {
             fs::create_symlink("made", folder / "link");
             return (folder / "link").string();
         },
         false, Stream::None, WriteOutcome::Written, "", {{"link", Link("made")}, {"made", WrittenFile()}}},
        // As a normal user, so that a writer that replaced devices could not replace this one.
        {"CharacterDevice", [](const fs::path&) { return std::string("/dev/null"); }, true, Stream::None,
         WriteOutcome::Written, "", {}},
        {"Fifo",
         [](const fs::path& folder) {
             mkfifo((folder / "pipe").c_str(), 0644);
             return (folder / "pipe").string();
         },
         false, Stream::Fifo, WriteOutcome::Written, "", {{"pipe", Fifo}}},
        {"DashIsStandardOutput", [](const fs::path&) { return std::string("-"); }, false, Stream::StandardOutput,
         WriteOutcome::Written, "", {}},
        {"ClosedStandardOutput", [](const fs::path&) { return std::string("-"); }, false,
         Stream::ClosedStandardOutput, WriteOutcome::WriteFailed, "Error writing standard output", {}},
        {"WritableFileInReadOnlyFolder",
         [](const fs::path& folder) {
             const std::string target = EarlierIn(folder, "out", ReadWrite);
             fs::permissions(folder, ReadOnlyFolder);
             return target;
         },
         true, Stream::None, WriteOutcome::Written, "", {{"out", WrittenFile(ReadWrite)}}},
        {"ReadOnlyFileInReadOnlyFolder",
         [](const fs::path& folder) {
             const std::string target = EarlierIn(folder, "out", ReadOnly);
             fs::permissions(folder, ReadOnlyFolder);
             return target;
         },
         true, Stream::None, WriteOutcome::OpenFailed, "Error opening %s", {{"out", EarlierFile(ReadOnly)}}},
        {"NewFileInReadOnlyFolder",
         [](const fs::path& folder) {
             fs::permissions(folder, ReadOnlyFolder);
             return (folder / "out").string();
         },
         true, Stream::None, WriteOutcome::OpenFailed, "Error opening %s", {}},
        {"NewFileOfTheLongestName", [](const fs::path& folder) { return (folder / LongestName).string(); }, false,
         Stream::None, WriteOutcome::Written, "", {{LongestName, WrittenFile()}}},
        {"FileOfALongName", [](const fs::path& folder) { return EarlierIn(folder, LongName); }, false, Stream::None,
         WriteOutcome::Written, "", {{LongName, WrittenFile()}}},
        {"Folder",
         [](const fs::path& folder) {
             fs::create_directory(folder / "out");
             EarlierIn(folder / "out", "keep");
             return (folder / "out").string();
         },
         false, Stream::None, WriteOutcome::OpenFailed, "Error opening %s", {{"out", Folder}, {"out/keep", EarlierFile()}}},
        {"MissingFolder", [](const fs::path& folder) { return (folder / "missing" / "out").string(); }, false,
         Stream::None, WriteOutcome::OpenFailed, "Error opening %s", {}},
    };
    return cases;
}

inline std::string CaseName(const ::testing::TestParamInfo<WriteTargetCase>& info)
{
    return info.param.label;
}

} // namespace write_targets
