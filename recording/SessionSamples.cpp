#include "recording/SessionSamples.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <istream>

// The records are read a block at a time and indexed by their place in the session, so the
// stream is not asked for its position once per record.

namespace {

constexpr std::int64_t BlockRecords = 4096;
constexpr std::streamoff RecordSize = SampleRecord::Size;

} // namespace

bool ReadSessionRecords(CFileMgr& file, const CSession& session, const RecordObserver& observer)
{
    if (!file.Stream)
        return session.SampleCount <= 0;
    // A failure left by an earlier reader does not carry over.
    file.Stream->clear();
    file.Stream->seekg(session.StartIndex * RecordSize);
    const std::int64_t total = std::max<std::int64_t>(session.SampleCount, 0);
    std::vector<unsigned char> block(static_cast<std::size_t>(std::min(BlockRecords, total) * RecordSize));
    for (std::int64_t done = 0; done < total; done += BlockRecords) {
        const std::int64_t wanted = std::min(BlockRecords, total - done);
        file.Stream->read(reinterpret_cast<char*>(block.data()), wanted * RecordSize);
        const std::int64_t whole = file.Stream->gcount() / RecordSize;
        if (whole > 0)
            observer(session.StartIndex + done, block.data(), whole);
        if (whole < wanted)
            return false;
    }
    return true;
}

bool ReadSessionSamples(CFileMgr& file, const CSession& session, std::vector<SamplePtr>& out)
{
    out.reserve(out.size() + static_cast<std::size_t>(std::max(session.SampleCount, 0)));
    return ReadSessionRecords(file, session, [&out](std::int64_t first, const unsigned char* bytes, std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i)
            out.push_back(boost::make_shared<CSample>(static_cast<std::int32_t>(first + i),
                                                      RecordFromBytes(bytes + i * SampleRecord::Size)));
    });
}
