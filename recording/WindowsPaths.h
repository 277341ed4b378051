#pragma once

#include <string>

// Paths on Windows: UTF-8 inside Kovelo, UTF-16 for the system's functions.

// The UTF-16 form of UTF-8 text, and back; a sequence that does not convert becomes U+FFFD.
std::wstring WideText(const std::string& text);
std::string Utf8Text(const std::wstring& text);

// The path for the system's wide functions: its full form (the working folder, "." and ".."
// resolved, as the system resolves them), or its \\?\ form when that is too long for a plain
// path. Empty, which names nothing, for a path holding a NUL.
std::wstring WidePath(const std::string& path);

// The path at which the system opens the file or folder at path, links followed, in the
// \\?\ form; empty when it cannot be opened.
std::wstring FinalPath(const std::string& path);

// Whether the path names a device (NUL, CON, COM1, \\.\pipe\NAME, ...) rather than a file.
bool IsDevicePath(const std::string& path);
