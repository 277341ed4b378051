#pragma once

class CliOutput;
struct SessionArguments;

// Draws the session of the arguments into the PNG file they name; the exit status.
int DrawPlot(const SessionArguments& arguments, CliOutput& out);
