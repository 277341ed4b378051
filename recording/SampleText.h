#pragma once

#include "recording/Sample.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The months as times are written: "Jan" to "Dec".
inline constexpr std::array<std::string_view, 12> MonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Texts of a sample's fields, in the classic locale, as the lists and the CSV show them.
std::string TimeText(const boost::posix_time::ptime& time);
std::string CellLettersText(CellMask mask);
std::string CellFlagsCsvText(CellMask mask);
std::string FlagsText(const CSample& sample);
std::string TemperatureText(const CSample& sample);
std::string StackText(const CSample& sample);
std::string ChargeRateText(const CSample& sample);

// Writing forms of the same texts, for writers of many lines: each writes its text at `at`,
// which has room for LongestFieldText characters, and gives the end of what it wrote.
constexpr std::size_t LongestFieldText = 352;
char* WriteTimeText(char* at, const boost::posix_time::ptime& time);
char* WriteCellFlagsCsvText(char* at, CellMask mask);
char* WriteFlagsText(char* at, const CSample& sample);
char* WriteTemperatureText(char* at, double temperature);
char* WriteStackText(char* at, double stack);
char* WriteChargeRateText(char* at, int chargeRate);

// Appending forms of the same texts.
void AppendTimeText(std::string& out, const boost::posix_time::ptime& time);
void AppendCellLettersText(std::string& out, CellMask mask);
void AppendCellFlagsCsvText(std::string& out, CellMask mask);
void AppendFlagsText(std::string& out, const CSample& sample);
void AppendTemperatureText(std::string& out, double temperature);
void AppendStackText(std::string& out, double stack);
void AppendChargeRateText(std::string& out, int chargeRate);
