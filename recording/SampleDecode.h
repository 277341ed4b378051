#pragma once

#include "recording/SampleRecord.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <array>
#include <cstdint>

// Field decoding of a raw record, shared by CSample and the fast readers.
namespace SampleDecode {

constexpr std::uint32_t CellBits = 0xFFFFF;
constexpr std::uint32_t FlagIBit = 1u << 29;
constexpr std::uint32_t FlagBBit = 1u << 30;

// The day, month and year fields of word 0; the other bits are the time of day.
constexpr std::uint32_t DateBits = 0xF000FFE0;

// The time of word 0; not_a_date_time when the date fields form no valid date.
boost::posix_time::ptime Time(std::uint32_t word0);

// Whole seconds since 2000-01-01 00:00:00 of word 0, or false when its date is invalid.
// Equal to the difference of Time(word0) and that epoch.
bool SecondsSince2000(std::uint32_t word0, std::int64_t& seconds);

// The two halves of SecondsSince2000: whole days from 2000-01-01 to the date of word 0 (false
// when the date is invalid), and the seconds of its time of day, carries included.
bool DaysSince2000(std::uint32_t word0, std::int64_t& days);
constexpr std::int64_t SecondsOfDay(std::uint32_t word0)
{
    const std::int64_t hour = word0 & 0x1F;
    const std::int64_t second = (word0 >> 16) & 0x3F;
    const std::int64_t minute = (word0 >> 22) & 0x3F;
    return hour * 3600 + minute * 60 + second;
}

double Temperature(std::uint32_t word3);

// The stack's raw value of word 4, and the stack it stands for: the higher the raw value,
// the lower the stack.
constexpr std::uint32_t StackRaw(std::uint32_t word4)
{
    return (word4 >> 16) & 0x3FF;
}

constexpr double StackOfRaw(std::uint32_t raw)
{
    return 33.0 - raw * 0.03225806451612903;
}

constexpr double Stack(std::uint32_t word4)
{
    return StackOfRaw(StackRaw(word4));
}

// The low 11 bits of word 4, in two's complement.
constexpr std::int16_t ChargeRate(std::uint32_t word4)
{
    return static_cast<std::int16_t>(static_cast<std::int32_t>(word4 << 21) >> 21);
}

// The day's start SecondsDecoder takes for a date that does not decode: with any time of day
// added, still negative and far below every time that decodes.
constexpr std::int64_t UndatedSeconds = -(std::int64_t{1} << 62);

// The seconds of the hour of word 0 (its bits 0-4), and of its minute and second (bits
// 16-27): SecondsOfDay from two tables.
extern const std::array<std::int32_t, 32> HourSeconds;
extern const std::array<std::int32_t, 4096> MinuteAndSecondSeconds;

// SecondsSince2000 of record after record, reusing the day's start while the date bits
// repeat; negative (about UndatedSeconds) when the date does not decode.
class SecondsDecoder
{
public:
    std::int64_t Of(std::uint32_t word0)
    {
        const std::uint32_t date = word0 & DateBits;
        if (date != m_date) {
            m_date = date;
            std::int64_t days = 0;   // a local, so that a decoder kept in locals stays there
            m_dayStart = DaysSince2000(word0, days) ? days * 86400 : UndatedSeconds;
        }
        return m_dayStart + HourSeconds[word0 & 0x1F] + MinuteAndSecondSeconds[(word0 >> 16) & 0xFFF];
    }

private:
    std::uint32_t m_date = ~DateBits;   // matches no date: nothing decoded yet
    std::int64_t m_dayStart = UndatedSeconds;   // seconds since 2000 at the date's start
};

} // namespace SampleDecode
