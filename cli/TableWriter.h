#pragma once

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class CliOutput;

enum class TableFormat
{
    Tsv,
    Csv,
    Json,
};

// "tsv", "csv" or "json"; false for anything else.
bool ParseTableFormat(std::string_view text, TableFormat& format);

// How a recording's table stands in the output: alone, or as one of the tables of many
// recordings, its rows in tsv and csv led by a File column.
struct TablePart
{
    bool ofMany = false;
    std::string file;
};

// Rows of typed fields, written as they come:
// - tsv: one header line, then one line a row, fields separated by tabs (a tab or line break
//   inside a text becomes a blank);
// - csv: the same with commas, a field quoted when it holds a comma, quote or line break;
// - json: {LEADING FIELDS, "ROWS": [ROW, ...]} with each row an object on a line of its own.
// The names given to the fields are the JSON keys; tsv and csv take their header from
// Begin(). Groups nest objects in JSON and are transparent in tsv and csv, so a command
// writes the fields its format needs and keeps them in header order.
// The tables of many recordings share one header line in tsv and csv, and stand in JSON as
// {"files": [TABLE, ...]}: BeginMany(), each table's part on its own, Separate the parts
// that follow the first, EndMany().
class TableWriter
{
public:
    TableWriter(CliOutput& out, TableFormat format, TablePart part = {});

    TableFormat Format() const { return m_format; }
    bool Json() const { return m_format == TableFormat::Json; }

    // The header line (tsv, csv), or the opening of the document up to the rows' array (json):
    // the leading fields come from Field() calls between Begin() and Rows().
    void Begin(std::initializer_list<std::string_view> columns) { Begin(std::span(columns.begin(), columns.size())); }
    void Begin(std::span<const std::string_view> columns);
    void Rows(std::string_view key);
    void BeginRow();
    void EndRow();
    // Closes the rows' array and the document.
    void End();

    void BeginMany(std::span<const std::string_view> columns);
    void SeparatePart();
    void EndMany();

    // An object of fields in JSON.
    void BeginGroup(std::string_view key);
    void EndGroup();

    void Field(std::string_view key, std::int64_t value);
    void Field(std::string_view key, double value);   // shortest text that reads back the same
    void Field(std::string_view key, std::string_view text);
    void Field(std::string_view key, const char* text) { Field(key, std::string_view(text)); }
    void Field(std::string_view key, const boost::posix_time::ptime& time);   // as 2015-Feb-09 20:49:25
    void Field(std::string_view key, std::optional<std::int64_t> value);      // empty, or null in JSON
    void Null(std::string_view key);

private:
    // tsv and csv have no place for the leading fields.
    bool Dropped() const { return !Json() && !m_inRow; }
    void Separate();
    void Open(std::string_view key, char bracket);
    void Key(std::string_view key);
    void Text(std::string_view text);
    char* NumberStart(std::string_view key, char* buffer);
    void Append(const char* begin, const char* end);

    void Header(std::span<const std::string_view> columns, bool fileColumn);

    CliOutput& m_out;
    TableFormat m_format;
    TablePart m_part;
    bool m_inRow = false;
    bool m_first = true;   // no field yet in the current row, group or leading part
};
