#pragma once

#include <string>
#include <vector>

// Runs the drawing program with the arguments (its name first) in place of kovelo-cli, which
// loads no graphical library itself; returns only with the status of a failure, after a message.
int RunPlotProgram(std::vector<std::string> arguments);
