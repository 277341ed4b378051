#pragma once

#include "analysis/SessionAnalysis.h"
#include "cli/TableWriter.h"
#include "recording/Session.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The tables of kovelo-cli stats and events, in every format, which the browser's module
// writes as well.

// The columns of stats, after the File column of many recordings.
extern const std::span<const std::string_view> StatisticsTableColumns;
// The start of a recording's statistics: the header, or in JSON the leading fields.
void BeginStatistics(TableWriter& table, const std::string& path);
// The row of a session: its number and times as sessions lists them, then its statistics.
void WriteStatistics(TableWriter& table, std::int64_t number, const CSession& session,
                     const SessionStatistics& statistics);
// The whole table of the events of session number, in the order they are set.
void WriteEventsTable(TableWriter& table, const std::string& path, std::int64_t number,
                      const std::vector<CellEvent>& events);
