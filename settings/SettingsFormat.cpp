/*
 * Turns a TinyXML settings document into file text and builds the messages shown for settings that
 * fail to load. Parse failures and files refused before parsing share one message form, and
 * refusals always report row 0, col 0.
 */
#include "settings/SettingsFormat.h"

#include <tinyxml.h>

namespace {

constexpr const char* ByteOrderMark = "\xEF\xBB\xBF";

std::string ParseErrorText(int row, int col, const std::string& description)
{
    return "XML parse error at row " + std::to_string(row) + ", col " + std::to_string(col) + " => " + description;
}

} // namespace

std::string PrintSettings(const TiXmlDocument& document, bool byteOrderMark)
{
    TiXmlPrinter printer;
    printer.SetIndent("  ");
    printer.SetLineBreak("\n");
    document.Accept(&printer);
    // An empty prefix leaves the printed text exactly as the printer produced it.
    return (byteOrderMark ? ByteOrderMark : "") + printer.Str();
}

std::string ParseErrorText(const TiXmlDocument& document)
{
    return ParseErrorText(document.ErrorRow(), document.ErrorCol(), document.ErrorDesc());
}

std::string RefusalText(const std::string& description)
{
    return ParseErrorText(0, 0, description);
}

bool StartsWithByteOrderMark(std::string_view bytes)
{
    return bytes.starts_with(ByteOrderMark);
}
