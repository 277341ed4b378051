#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class TiXmlDocument;

// TinyXML's parser recurses once per nesting level and reads past the end of text that stops
// inside a UTF-8 sequence, so it is handed only small, shallow text followed by NULs.
inline constexpr std::size_t MaxSettingsFileSize = 1 << 20;
inline constexpr int MaxSettingsDepth = 64;

// Reads the whole settings file into bytes. Returns the parse-error message when it is not a
// readable regular file of at most MaxSettingsFileSize bytes, or nothing.
std::optional<std::string> ReadSettingsFile(const std::string& path, std::string& bytes);

// Replaces document with the settings in bytes, read as TinyXML's LoadFile reads a file.
// Returns the parse-error message when they nest deeper than MaxSettingsDepth or do not parse,
// or nothing.
std::optional<std::string> ParseSettings(const std::string& bytes, TiXmlDocument& document);

// True when a byte that starts a UTF-8 sequence is followed, within the sequence's length, by a
// byte that cannot continue it. TinyXML reads such a byte together with the bytes after it, '<',
// '>' and quotes among them, so it may not see markup where a reader of single bytes does.
bool HasBrokenUtf8Sequence(std::string_view text);
