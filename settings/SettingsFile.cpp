#include "settings/SettingsFile.h"

#include "settings/SettingsFormat.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// TinyXML's own description of a file it cannot open.
constexpr const char* OpenFailure = "Failed to open file";

// Reading a UTF-8 sequence moves on by up to four bytes at once, and the end of a text by up to
// three more: the NULs after the text stop every read that overshoots its end.
constexpr std::size_t Padding = 16;

// Appends the rest of the file, stopping once it holds more than limit bytes; false on an error.
bool ReadUpTo(int fd, std::size_t limit, std::string& bytes)
{
    char buffer[1 << 16];
    while (bytes.size() <= limit) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return count == 0;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
}

// The text as LoadFile hands it to the parser: it ends at the first NUL, and CR LF and lone CR
// become LF.
std::string WithLineFeeds(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::string text;
    text.reserve(bytes.size() + Padding);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            text += bytes[i];
            continue;
        }
        text += '\n';
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    return text;
}

// TinyXML's XML declaration; the other <? declarations end at the first '>'.
bool StartsXmlDeclaration(std::string_view text)
{
    const std::string_view start = "<?xml";
    return text.size() >= start.size()
        && std::equal(start.begin(), start.end(), text.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// A '<' that TinyXML reads as the start of an element.
bool StartsElement(std::string_view text, std::size_t at)
{
    if (at + 1 >= text.size())
        return false;
    const unsigned char next = static_cast<unsigned char>(text[at + 1]);
    return next >= 127 || std::isalpha(next) || next == '_';
}

// The position of the '>' that ends the tag starting at 'at', passing over quoted values.
std::size_t TagEnd(std::string_view text, std::size_t at)
{
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '>')
            return i;
        if (text[i] == '"' || text[i] == '\'') {
            i = text.find(text[i], i + 1);
            if (i == std::string_view::npos)
                break;
        }
    }
    return std::string_view::npos;
}

// The position of the last character of the markup starting at 'at', or npos when it is cut
// short; depth goes up for an element's start tag and down for an end tag.
std::size_t PassMarkup(std::string_view text, std::size_t at, int& depth)
{
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("<!--")) {
        const std::size_t end = text.find("-->", at + 4);
        return end == std::string_view::npos ? end : end + 2;
    }
    if (rest.starts_with("<![CDATA[")) {
        const std::size_t end = text.find("]]>", at + 9);
        return end == std::string_view::npos ? end : end + 2;
    }
    if (rest.starts_with("</")) {
        depth = std::max(depth - 1, 0);
        return text.find('>', at);
    }
    if (StartsElement(text, at) || StartsXmlDeclaration(rest)) {
        const std::size_t end = TagEnd(text, at);
        if (StartsElement(text, at) && !(end != std::string_view::npos && text[end - 1] == '/'))
            ++depth;
        return end;
    }
    // Any other <! or <? declaration, and a '<' TinyXML cannot read, end at the first '>'.
    return text.find('>', at);
}

// The deepest element nesting of well-formed text, tag by tag. Comments, CDATA sections and
// declarations hold no elements; a quoted attribute value may hold '<' and '>'.
int TagNestingDepth(std::string_view text)
{
    int depth = 0;
    int deepest = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos;) {
        const std::size_t end = PassMarkup(text, at, depth);
        deepest = std::max(deepest, depth);
        if (end == std::string_view::npos)
            break;
        at = text.find('<', end + 1);
    }
    return deepest;
}

// The number of element start tags, wherever they are: the depth that text whose end tags may
// be hidden reaches at most.
int StartTagCount(std::string_view text)
{
    int count = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1))
        count += StartsElement(text, at) ? 1 : 0;
    return count;
}

// The deepest element nesting TinyXML may reach in text; never less than it does.
int NestingDepth(std::string_view text)
{
    return HasBrokenUtf8Sequence(text) ? StartTagCount(text) : TagNestingDepth(text);
}

} // namespace

bool HasBrokenUtf8Sequence(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0xC0)
            continue;
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        for (std::size_t next = i + 1; next < std::min(i + length, text.size()); ++next)
            if (static_cast<unsigned char>(text[next]) < 0x80)
                return true;
    }
    return false;
}

std::optional<std::string> ReadSettingsFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return RefusalText(OpenFailure);
    // Non-blocking, in case the file has just been swapped for a FIFO.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return RefusalText(OpenFailure);
    const bool complete = ReadUpTo(fd, MaxSettingsFileSize, bytes);
    close(fd);
    if (!complete)
        return RefusalText(OpenFailure);
    if (bytes.size() > MaxSettingsFileSize)
        return RefusalText("File larger than 1 MiB");
    return std::nullopt;
}

std::optional<std::string> ParseSettings(const std::string& bytes, TiXmlDocument& document)
{
    document = TiXmlDocument();
    std::string text = WithLineFeeds(bytes);
    if (NestingDepth(text) > MaxSettingsDepth)
        return RefusalText("Elements nested deeper than " + std::to_string(MaxSettingsDepth) + " levels");
    text.append(Padding, '\0');
    document.Parse(text.c_str());
    if (document.Error())
        return ParseErrorText(document);
    return std::nullopt;
}
