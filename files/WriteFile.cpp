/*
 * Drives a FileWriter through opening, the producer's writes and the commit, and turns the step
 * that failed into a WriteOutcome.
 */
#include "files/WriteFile.h"

#include "files/FileWriter.h"

WriteOutcome WriteFileThrough(const std::string& path, const std::function<bool(const ByteSink&)>& produce)
{
    FileWriter writer(path);
    if (!writer.Open())
        return WriteOutcome::OpenFailed;
    const bool produced = produce([&writer](std::string_view bytes) { return writer.Write(bytes); });
    // Commit runs only when the producer reported success. A failed write and a failed commit both
    // give WriteFailed.
    return produced && writer.Commit() ? WriteOutcome::Written : WriteOutcome::WriteFailed;
}

WriteOutcome WriteFileBytes(const std::string& path, std::string_view bytes)
{
    return WriteFileThrough(path, [bytes](const ByteSink& sink) { return sink(bytes); });
}
