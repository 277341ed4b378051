#include "export/SessionFiles.h"

#include "export/CsvFormat.h"
#include "recording/SampleIo.h"

namespace {

constexpr std::size_t ChunkSize = 1 << 20;

template <typename AppendOne>
bool StreamChunks(SampleIterator begin, SampleIterator end, std::string chunk, const ByteSink& sink,
                  AppendOne appendOne)
{
    for (auto it = begin; it != end; ++it) {
        appendOne(chunk, **it);
        if (chunk.size() >= ChunkSize) {
            if (!sink(chunk))
                return false;
            chunk.clear();
        }
    }
    return chunk.empty() || sink(chunk);
}

} // namespace

bool StreamCsv(SampleIterator begin, SampleIterator end, const ByteSink& sink)
{
    return StreamChunks(begin, end, std::string(CsvHeader()), sink, AppendCsvLine);
}

bool StreamRecords(SampleIterator begin, SampleIterator end, const ByteSink& sink)
{
    return StreamChunks(begin, end, std::string(), sink, [](std::string& out, const CSample& sample) {
        unsigned char bytes[SampleRecord::Size];
        RecordToBytes(sample.Record(), bytes);
        out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    });
}

WriteOutcome WriteCsvFile(const std::string& path, SampleIterator begin, SampleIterator end)
{
    return WriteFileThrough(path, [&](const ByteSink& sink) { return StreamCsv(begin, end, sink); });
}

WriteOutcome WriteRecordingFile(const std::string& path, SampleIterator begin, SampleIterator end)
{
    return WriteFileThrough(path, [&](const ByteSink& sink) { return StreamRecords(begin, end, sink); });
}
