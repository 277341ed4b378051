#pragma once

#include "cli/Command.h"

// plot as the drawing program runs it: the same arguments and help, drawn by run.
Command PlotCommandRunning(int (*run)(const SessionArguments& arguments, CliOutput& out));
