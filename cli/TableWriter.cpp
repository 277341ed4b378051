/*
 * Writes typed fields as tsv, csv or JSON text into CliOutput's pending buffer, calling LineDone
 * after each finished row, header or closing. One m_first flag decides whether a separator comes
 * before the next field or key. It is reset at each row, group, header and opened array. m_inRow
 * lets tsv and csv drop the leading fields that only JSON has. The Many calls wrap the tables of
 * several recordings in one shared header or one "files" array.
 */
#include "cli/TableWriter.h"

#include "cli/CliOutput.h"
#include "recording/SampleText.h"
#include "recording/ShortestText.h"

#include <charconv>

namespace {

void AppendJsonString(std::string& out, std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += Hex[c >> 4];
                out += Hex[c & 0xF];
            } else {
                out += c;   // bytes of UTF-8 pass as they are
            }
        }
    }
    out += '"';
}

void AppendCsvField(std::string& out, std::string_view text)
{
    // Quotes only when needed: a,b becomes "a,b", and each quote inside is doubled, so say "x"
    // becomes "say ""x""".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendTsvField(std::string& out, std::string_view text)
{
    // Tsv has no quoting, so tabs and line breaks become blanks to keep each row on one line.
    for (const char c : text)
        out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
}

} // namespace

bool ParseTableFormat(std::string_view text, TableFormat& format)
{
    if (text == "tsv")
        format = TableFormat::Tsv;
    else if (text == "csv")
        format = TableFormat::Csv;
    else if (text == "json")
        format = TableFormat::Json;
    else
        return false;
    return true;
}

TableWriter::TableWriter(CliOutput& out, TableFormat format, TablePart part)
    : m_out(out), m_format(format), m_part(std::move(part))
{
}

void TableWriter::Begin(std::span<const std::string_view> columns)
{
    m_first = true;
    // A part of many writes no header, because BeginMany wrote the shared one.
    if (Json())
        m_out.Pending() += '{';
    else if (!m_part.ofMany)
        Header(columns, false);
}

void TableWriter::BeginMany(std::span<const std::string_view> columns)
{
    if (Json()) {
        m_out.Pending() += "{\"files\":[\n";
        m_out.LineDone();
    } else {
        Header(columns, true);
    }
}

void TableWriter::SeparatePart()
{
    if (Json())
        m_out.Pending() += ",\n";
}

void TableWriter::EndMany()
{
    if (Json()) {
        m_out.Pending() += "\n]}\n";
        m_out.LineDone();
    }
}

void TableWriter::Header(std::span<const std::string_view> columns, bool fileColumn)
{
    // The File column leads only the shared header of many recordings, which matches BeginRow
    // putting each part's file first.
    m_first = true;
    if (fileColumn) {
        Separate();
        Text("File");
    }
    for (const std::string_view column : columns) {
        Separate();
        Text(column);
    }
    m_out.Pending() += '\n';
    m_out.LineDone();
}

void TableWriter::Rows(std::string_view key)
{
    Open(key, '[');
}

void TableWriter::BeginRow()
{
    m_inRow = true;
    if (Json()) {
        // In JSON the row is itself an element of the rows' array, so it takes a comma after the
        // first row; m_first is then reset for the row's own fields.
        Separate();
        m_out.Pending() += "\n{";
    }
    m_first = true;
    if (m_part.ofMany && !Json()) {
        Separate();
        Text(m_part.file);
    }
}

void TableWriter::EndRow()
{
    m_inRow = false;
    if (Json()) {
        m_out.Pending() += '}';
        // The closed row counts as an element, so the next row's Separate writes a comma.
        m_first = false;
    } else {
        m_out.Pending() += '\n';
    }
    m_out.LineDone();
}

void TableWriter::End()
{
    if (Json()) {
        // An array with no rows closes without a line break, as in "sessions":[]}.
        m_out.Pending() += m_first ? "]}" : "\n]}";
        // A part of many leaves the line break to SeparatePart or EndMany.
        if (!m_part.ofMany)
            m_out.Pending() += '\n';
        m_out.LineDone();
    }
}

void TableWriter::BeginGroup(std::string_view key)
{
    Open(key, '{');
}

// In JSON, the key and the bracket that opens its array or object.
void TableWriter::Open(std::string_view key, char bracket)
{
    if (!Json())
        return;
    Key(key);
    m_out.Pending() += bracket;
    m_first = true;
}

void TableWriter::EndGroup()
{
    if (!Json())
        return;
    m_out.Pending() += '}';
    m_first = false;
}

void TableWriter::Field(std::string_view key, std::int64_t value)
{
    if (Dropped())
        return;
    char text[32];
    char* const digits = NumberStart(key, text);
    // to_chars writes after any separator NumberStart placed in the buffer; 32 bytes hold that
    // separator and the 20 characters of the most negative int64.
    Append(text, std::to_chars(digits, text + sizeof text, value).ptr);
}

void TableWriter::Field(std::string_view key, double value)
{
    if (Dropped())
        return;
    char text[40];
    Append(text, WriteShortest(NumberStart(key, text), value));
}

// Where a number's text goes in the buffer, after its separator in tsv and csv (a number
// needs no quotes); in JSON the key is written first.
char* TableWriter::NumberStart(std::string_view key, char* buffer)
{
    if (Json()) {
        Key(key);
        return buffer;
    }
    // In tsv and csv the separator goes into the number's own buffer, so the field is appended in
    // one step: a second field 7 in csv appends ",7".
    if (m_first) {
        m_first = false;
        return buffer;
    }
    *buffer = m_format == TableFormat::Tsv ? '\t' : ',';
    return buffer + 1;
}

void TableWriter::Append(const char* begin, const char* end)
{
    m_out.Pending().append(begin, static_cast<std::size_t>(end - begin));
}

void TableWriter::Field(std::string_view key, std::string_view text)
{
    if (Dropped())
        return;
    Key(key);
    Text(text);
}

void TableWriter::Field(std::string_view key, const boost::posix_time::ptime& time)
{
    // Goes through the text overload, which does the Dropped check.
    std::string text;
    AppendTimeText(text, time);
    Field(key, std::string_view(text));
}

void TableWriter::Field(std::string_view key, std::optional<std::int64_t> value)
{
    if (value)
        Field(key, *value);
    else
        Null(key);
}

void TableWriter::Null(std::string_view key)
{
    if (Dropped())
        return;
    // Outside JSON, Key writes only the separator, so a null leaves an empty field.
    Key(key);
    if (Json())
        m_out.Pending() += "null";
}

// The separator before a field, row or key, when something came before it at this level.
void TableWriter::Separate()
{
    // JSON takes the comma branch because its format is not Tsv.
    if (!m_first)
        m_out.Pending() += m_format == TableFormat::Tsv ? '\t' : ',';
    m_first = false;
}

void TableWriter::Key(std::string_view key)
{
    Separate();
    if (Json()) {
        AppendJsonString(m_out.Pending(), key);
        m_out.Pending() += ':';
    }
}

// A field's text, quoted or escaped as the format needs; Separate() has been called.
void TableWriter::Text(std::string_view text)
{
    std::string& out = m_out.Pending();
    switch (m_format) {
    case TableFormat::Tsv: AppendTsvField(out, text); break;
    case TableFormat::Csv: AppendCsvField(out, text); break;
    case TableFormat::Json: AppendJsonString(out, text); break;
    }
}
