#pragma once

#include <string>

// Standard error, shared by the threads of a call: the messages, and the progress line a
// terminal shows below them.

void WriteStandardError(const std::string& text);
// Shows the line in place of the progress line shown before; an empty line removes it.
void ShowProgressLine(const std::string& line);
