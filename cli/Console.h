#pragma once

#include <string>
#include <vector>

// What kovelo-cli needs of the system it runs on, beyond files.

// The arguments of the command line, the program's name first, in UTF-8 on Windows.
std::vector<std::string> ProcessArguments(int argc, char** argv);

// Sets the process up: a file past the size limit is then a failed write, reported, with no
// temporary file left. On Windows, standard input and output carry bytes as they are, a
// console shows UTF-8, and Ctrl+C ends the call with status 130, its temporary file removed.
void PrepareProcess();

// Whether standard error is a terminal, where a progress line may show.
bool StandardErrorIsTerminal();

// Appends everything standard input holds; false when it cannot be read.
bool ReadStandardInput(std::string& bytes);
