/*
 * Gathers output in one string and hands it to a writer, standard output by default, once enough
 * is pending or when Flush is called.
 */
#include "cli/CliOutput.h"

#include <cstdio>

CliOutput::CliOutput() : CliOutput(WriteStandardOutput)
{
}

CliOutput::CliOutput(Writer writer) : m_writer(std::move(writer))
{
    m_pending.reserve(FlushSize + 1024);
}

bool CliOutput::Flush()
{
    // After one failed write no more are tried, yet pending text is still dropped.
    if (!m_failed && !m_pending.empty() && !m_writer(m_pending))
        m_failed = true;
    m_pending.clear();
    return !m_failed;
}

bool WriteStandardOutput(std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}
