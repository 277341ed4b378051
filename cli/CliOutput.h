#pragma once

#include <functional>
#include <string>
#include <string_view>

// Output through one large buffer: commands append their text to Pending() and call
// LineDone() after each line. It goes to standard output, or where the writer given sends it.
class CliOutput
{
public:
    // Hands on a piece of the output; false when it cannot be written.
    using Writer = std::function<bool(std::string_view text)>;

    CliOutput();
    explicit CliOutput(Writer writer);

    std::string& Pending() { return m_pending; }
    void LineDone()
    {
        if (m_pending.size() >= FlushSize)
            Flush();
    }

    // Writes what is pending; false once any write has failed.
    bool Flush();

private:
    static constexpr std::size_t FlushSize = 1 << 16;

    Writer m_writer;
    std::string m_pending;
    bool m_failed = false;
};

// Writes the text to standard output and flushes it; false when that fails.
bool WriteStandardOutput(std::string_view text);
