#pragma once

#include <string>

// What kovelo-cli needs of the system it runs on, beyond files.

// Sets the process up: a file past the size limit is then a failed write, reported, with no
// temporary file left.
void PrepareProcess();

// Whether standard error is a terminal, where a progress line may show.
bool StandardErrorIsTerminal();

// Appends everything standard input holds; false when it cannot be read.
bool ReadStandardInput(std::string& bytes);
