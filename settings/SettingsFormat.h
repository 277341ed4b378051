#pragma once

#include <string>
#include <string_view>

class TiXmlDocument;

// The settings file written when there is none.
inline constexpr const char* SettingsSkeleton = "<Settings>\n  <Parameters>\n  </Parameters>\n</Settings>\n";

// The file text of the document: two-space indentation, "\n" line ends.
std::string PrintSettings(const TiXmlDocument& document, bool byteOrderMark);

// The message shown when the document could not be loaded.
std::string ParseErrorText(const TiXmlDocument& document);
// The same message for a file refused before parsing, at row 0, col 0.
std::string RefusalText(const std::string& description);

// True when the bytes begin with a UTF-8 byte-order mark.
bool StartsWithByteOrderMark(std::string_view bytes);
