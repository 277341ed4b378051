#pragma once

#include "cli/Command.h"

#include <span>

// Runs the command that argv names (after the program name) with the arguments that follow,
// or prints the help of every command; the exit status.
int RunCommandLine(std::span<const Command* const> commands, int argc, char** argv, CliOutput& out);
