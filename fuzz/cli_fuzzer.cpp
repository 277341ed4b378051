// The command-line arguments of kovelo-cli, run in a scratch folder that holds two simulated
// recordings. An input is its arguments separated by NUL bytes; arguments that name a path
// outside the folder are left out, so that nothing but the folder is ever written.

#include "cli/CliOutput.h"
#include "cli/CommandLine.h"
#include "fuzz/FuzzCheck.h"
#include "tools/RecordBuilder.h"
#include "tools/Simulator.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const Command* const Commands[] = {&SessionsCommand, &SamplesCommand, &StatsCommand, &EventsCommand, &ExportCommand,
                                   &ExtractCommand};

constexpr std::size_t MostArguments = 8;

// Fills the scratch folder afresh: a.kvd, b.kvd and nothing else.
void ResetFolder(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    static const std::string a = RecordBytes(SimulateRecording(1, 120));
    static const std::string b = RecordBytes(SimulateRecording(2, 61));
    std::ofstream(folder / "a.kvd", std::ios::binary) << a;
    std::ofstream(folder / "b.kvd", std::ios::binary) << b;
}

const std::filesystem::path& ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::string path = "/tmp/kovelo-cli-fuzz-XXXXXX";
        if (!mkdtemp(path.data()))
            std::abort();
        // "-" as FILE reads standard input, which must not wait on a terminal.
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        close(devNull);
        return std::filesystem::path(path);
    }();
    return folder;
}

std::vector<std::string> SplitArguments(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments{"kovelo-cli"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            current += static_cast<char>(data[i]);
            continue;
        }
        arguments.push_back(current);
        current.clear();
    }
    arguments.push_back(current);
    return arguments;
}

bool StaysInFolder(const std::string& argument)
{
    return argument.find('/') == std::string::npos && argument != "." && argument != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments = SplitArguments(data, size);
    if (arguments.size() > MostArguments + 1)
        return 0;
    for (const std::string& argument : arguments)
        if (!StaysInFolder(argument))
            return 0;
    const std::filesystem::path& folder = ScratchFolder();
    ResetFolder(folder);
    // The fuzzer reads its corpus relative to where it was started.
    const int started = open(".", O_RDONLY | O_DIRECTORY);
    std::filesystem::current_path(folder);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    CliOutput out;
    const int status = RunCommandLine(Commands, static_cast<int>(arguments.size()), argv.data(), out);
    out.Flush();
    FUZZ_CHECK(fchdir(started) == 0);
    close(started);
    FUZZ_CHECK(status == 0 || status == 2);
    return 0;
}
