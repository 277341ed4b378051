#include "files/WriteFile.h"
#include "files/WriteTarget.h"
#include "tests/support/NormalUser.h"
#include "tests/support/WriteTargets.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace write_targets;

void PrintTo(WriteOutcome outcome, std::ostream* out)
{
    switch (outcome) {
    case WriteOutcome::Written: *out << "Written"; return;
    case WriteOutcome::OpenFailed: *out << "OpenFailed"; return;
    case WriteOutcome::WriteFailed: *out << "WriteFailed"; return;
    }
    *out << static_cast<int>(outcome);
}

namespace {

const std::string Header = "written ";
const std::string Body = "content\n";

// The writer as the windows call it, in a child process that may run as nobody, from inside the
// folder, with standard output as the case has it. Gives the outcome; above 2 for a child that
// went wrong before writing, -1 for one that ended otherwise.
int WriteInChild(const WriteTargetCase& c, const std::string& target, const TargetFolder& folder)
{
    const auto body = [&]() {
        if (chdir(folder.target().c_str()) != 0)
            return 100;
        if (c.stream == Stream::StandardOutput) {
            const int fd = open(folder.capture().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0)
                return 101;
            close(fd);
        } else if (c.stream == Stream::ClosedStandardOutput) {
            close(STDOUT_FILENO);
        }
        return static_cast<int>(WriteFileThrough(target, [](const ByteSink& sink) {
            return sink(Header) && sink(Body);
        }));
    };
    return RunInChild(body, c.asNormalUser);
}

class WriteTargetTest : public ::testing::TestWithParam<WriteTargetCase>
{
};

TEST_P(WriteTargetTest, WritesThroughOrFailsAndLeavesNoTemporaryFile)
{
    const WriteTargetCase& c = GetParam();
    TargetFolder folder;
    const std::string target = c.prepare(folder.target());
    if (c.asNormalUser) {
        ASSERT_TRUE(HandToNormalUser(folder.root));
    }
    // Whether an existing target is refused is known before the write, so that nobody is asked
    // to replace what cannot be written.
    const int refused = std::filesystem::exists(target) ? RunInChild([&]() { return WriteRefused(target) ? 1 : 0; },
                                                                     c.asNormalUser)
                                                         : -2;
    const int reader = OpenFifoReader(c, folder);
    ASSERT_NE(reader, -1);
    const std::set<std::string> deviceFiles = RegularFilesIn("/dev");

    const int outcome = WriteInChild(c, target, folder);
    if (refused != -2) {
        EXPECT_EQ(refused, c.outcome == WriteOutcome::OpenFailed ? 1 : 0) << "refused before the write";
    }

    std::string streamed = c.stream == Stream::StandardOutput ? FileBytes(folder.capture()) : std::string();
    if (reader >= 0) {
        streamed = Drain(reader);
        close(reader);
    }
    ASSERT_TRUE(outcome >= 0 && outcome <= 2) << "the child failed before writing: " << outcome;
    EXPECT_EQ(static_cast<WriteOutcome>(outcome), c.outcome);
    EXPECT_EQ(OutcomeMessage(static_cast<WriteOutcome>(outcome), target), MessageFor(c, target));
    EXPECT_EQ(streamed, StreamedFor(c, Header + Body));
    fs::permissions(folder.target(), fs::perms::owner_all, fs::perm_options::add);
    ExpectEntries(folder.target(), c.after, Header + Body);
    EXPECT_EQ(RegularFilesIn("/dev"), deviceFiles);
    EXPECT_EQ(fs::symlink_status("/dev/null").type(), fs::file_type::character);
}

INSTANTIATE_TEST_SUITE_P(Files, WriteTargetTest, ::testing::ValuesIn(WriteTargetCases()), CaseName);

// A file rewritten in place, having no folder to take a temporary file, keeps its bytes until the
// first ones are written, so that the producer may read it, as extracting a recording over itself
// does, and a producer that fails first leaves it whole.
TEST(Files, FileRewrittenInPlaceKeepsItsBytesUntilTheFirstAreWritten)
{
    const struct {
        const char* label;
        bool produces;
        WriteOutcome outcome;
        std::string after;
    } cases[] = {
        {"producer reads the file first", true, WriteOutcome::Written, Earlier + "appended\n"},
        {"producer fails before writing", false, WriteOutcome::WriteFailed, Earlier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TargetFolder folder;
        const std::string target = EarlierIn(folder.target(), "r.kvd", ReadWrite);
        fs::permissions(folder.target(), ReadOnlyFolder);
        ASSERT_TRUE(HandToNormalUser(folder.root));
        const int outcome = RunAsNormalUser([&]() {
            return static_cast<int>(WriteFileThrough(target, [&](const ByteSink& sink) {
                const std::string read = FileBytes(target);
                return c.produces && sink(read) && sink("appended\n");
            }));
        });
        EXPECT_EQ(static_cast<WriteOutcome>(outcome), c.outcome);
        EXPECT_EQ(FileBytes(target), c.after);
        EXPECT_EQ(FolderEntries(folder.target()), std::set<std::string>{"r.kvd"});
    }
}

TEST(Files, OutcomeMessages)
{
    EXPECT_EQ(OutcomeMessage(WriteOutcome::OpenFailed, "/no/such/a.csv"), "Error opening /no/such/a.csv");
    EXPECT_EQ(OutcomeMessage(WriteOutcome::WriteFailed, "/full/a.kvd"), "Error writing /full/a.kvd");
    EXPECT_EQ(OutcomeMessage(WriteOutcome::WriteFailed, "-"), "Error writing standard output");
    EXPECT_EQ(OutcomeMessage(WriteOutcome::Written, "/a.csv"), "");
}

} // namespace
