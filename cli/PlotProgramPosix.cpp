/*
 * Finds the drawing program and replaces the process with it through execv, so control returns
 * only when exec fails.
 */
#include "cli/PlotProgram.h"

#include "cli/Command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

// The drawing program is installed beside kovelo-cli (in a build) or in libexec.

namespace {

std::filesystem::path PlotProgram(const std::string& name)
{
    std::error_code error;
    // This is the folder of the running executable, read from /proc/self/exe; on error the path is
    // empty and both candidates become relative paths.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate : {folder / name, folder / ".." / "libexec" / "kovelo" / name})
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    // With no executable candidate, the libexec path is still returned, and the failure message of
    // execv names it.
    return folder / ".." / "libexec" / "kovelo" / name;
}

} // namespace

int RunPlotProgram(std::vector<std::string> arguments)
{
    const std::filesystem::path program = PlotProgram(arguments.front());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    return ReportFailure("cannot run " + program.string() + ": " + std::strerror(errno));
}
