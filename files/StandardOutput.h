#pragma once

// The name that stands for standard output where a file name is expected.
inline constexpr const char* StandardOutputName = "-";

// How messages name standard output.
inline constexpr const char* StandardOutputText = "standard output";
