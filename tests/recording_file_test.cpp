/*
 * Tests the recording file layer from single 20-byte records up to whole sessions. SampleIo reads
 * and writes one record at a time and takes a sample's index from the stream position. CFileMgr
 * attaches a stream, checks its size and counts its samples. OpenRecording and OpenRecordingBytes
 * fill an OpenedRecording from a path or from bytes in memory, and RecordingChanged compares the
 * file with the identity taken at open. ReadSessionSamples then reads one session's records
 * through the attached file.
 */
#include "recording/Messages.h"
#include "recording/RecordingFile.h"
#include "recording/SampleIo.h"
#include "recording/SessionSamples.h"
#include "test_recordings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// 20 distinct records with undecoded bits set in every word.
std::vector<RecordFields> TwentyRecords()
{
    // Varying masks and other fields per index makes each record differ. Setting both spare words
    // to all ones means a round trip must keep bits that nothing decodes.
    std::vector<RecordFields> records;
    for (int i = 0; i < 20; ++i) {
        RecordFields f = At(10, 0, i);
        f.ocMask = 0xABC00000u | static_cast<std::uint32_t>(i);
        f.odcMask = 0x12300000u | static_cast<std::uint32_t>(i << 4);
        f.tempValue = 500 + i;
        f.flagI = i % 2 == 0;
        f.chargeRate = -i;
        f.stackRaw = i * 3;
        f.spareWord3 = 0xFFFFFFFFu;
        f.spareWord4 = 0xFFFFFFFFu;
        records.push_back(f);
    }
    return records;
}

// A stream buffer that reports the given size at its end and holds no bytes.
class SizedBuffer : public std::streambuf
{
public:
    // Only the size is kept, so a size far beyond available memory can be reported without any
    // storage.
    explicit SizedBuffer(std::streamoff size) : m_size(size) {}

protected:
    pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode) override
    {
        // The new position is the base picked by dir plus off. Seeking to the end with off 0 gives
        // m_size, which is how a caller measures the stream.
        m_position = (dir == std::ios::end ? m_size : dir == std::ios::cur ? m_position : 0) + off;
        return pos_type(m_position);
    }

private:
    std::streamoff m_size;
    std::streamoff m_position = 0;
};

} // namespace

TEST(SampleIo, IndexComesFromStreamPosition)
{
    std::istringstream in(RecordingBytes(TwentyRecords()) + RecordingBytes({At(11, 0, 0)}));
    // Offset 400 is the start of record 20 (20 records of 20 bytes), so the index is 20 and the
    // time is that of the appended record.
    in.seekg(400);
    const SamplePtr sample = ReadSample(in);
    EXPECT_EQ(sample->GetIndex(), 20);
    EXPECT_EQ(sample->GetTime(), MakeSample(At(11, 0, 0))->GetTime());
}

TEST(SampleIo, ReadThenWriteReproducesEveryByte)
{
    const std::string bytes = RecordingBytes(TwentyRecords());
    std::istringstream in(bytes);
    std::ostringstream out;
    for (int i = 0; i < 20; ++i)
        WriteSample(out, *ReadSample(in));
    EXPECT_EQ(out.str(), bytes);
}

TEST(SampleIo, ShortReadKeepsArrivedBytesAndFailsStream)
{
    // Five bytes fill word 0 and one byte of word 1. The expected words show bytes are packed most
    // significant first, and words that got no bytes stay zero.
    std::istringstream in(std::string("\xCE\xFB\x3F\xF7\x01", 5));
    const SamplePtr sample = ReadSample(in);
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(sample->Record().words[0], 0xCEFB3FF7u);
    EXPECT_EQ(sample->Record().words[1], 0x01000000u);
    EXPECT_EQ(sample->Record().words[4], 0u);

    // On a stream that has already failed, the sample read back reports index 0.
    const SamplePtr afterFailure = ReadSample(in);
    EXPECT_EQ(afterFailure->GetIndex(), 0);
}

TEST(FileMgr, ReadNextGivesNullForAPartialRecord)
{
    std::istringstream in(RecordingBytes({At(10, 0, 0)}) + "short");
    CFileMgr file;
    file.Stream = &in;
    // The first read takes the 20 whole bytes; the second finds only the five bytes of "short" and
    // gives null.
    EXPECT_TRUE(file.ReadNext());
    EXPECT_FALSE(file.ReadNext());
    EXPECT_FALSE(CFileMgr().ReadNext());   // no stream
}

TEST(FileMgr, SizeBeyondThirtyTwoBitCounts)
{
    // Multiplying by 20 in 64 bits gives sizes past 4 GiB, which a 32-bit byte count would
    // overflow.
    const std::uint64_t most = std::numeric_limits<std::int32_t>::max();
    const struct {
        std::uint64_t size;
        bool accepted;
        std::uint32_t sampleCount;
        std::string refusal;
    } cases[] = {
        {most * 20, true, static_cast<std::uint32_t>(most), ""},
        {(most + 1) * 20, false, 0, Messages::TooManySamples},
        {(most + 1) * 20 + 1, false, 0, Messages::FileSizeNotMultiple},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh buffer and stream, so no case reads seek state left by another.
        SizedBuffer buffer(static_cast<std::streamoff>(c.size));
        std::istream stream(&buffer);
        CFileMgr file;
        EXPECT_EQ(file.Attach(stream), c.accepted) << c.size;
        // FileSize and Stream are set even when the size is refused, and SampleCount then stays 0.
        EXPECT_EQ(file.FileSize, c.size);
        EXPECT_EQ(file.SampleCount, c.sampleCount);
        // At (most + 1) * 20 + 1 both limits are broken, yet the expected text is the
        // not-a-multiple message.
        EXPECT_EQ(file.RefusalText(), c.refusal);
        EXPECT_EQ(file.Stream, &stream);
    }
}

TEST(RecordingFile, SizeDecidesWhetherTheFileOpens)
{
    TempDir dir;
    const struct {
        std::size_t size;
        bool opens;
        std::uint32_t sampleCount;
    } cases[] = {{0, true, 0}, {19, false, 0}, {40, true, 2}, {41, false, 0}};
    for (const auto& c : cases) {
        const std::string path = dir.Write("size.kvd", std::string(c.size, '\x11'));
        OpenedRecording opened;
        std::string error;
        ASSERT_EQ(OpenRecording(path, opened, error), c.opens) << c.size;
        if (c.opens) {
            EXPECT_EQ(opened.file.FileSize, c.size);
            EXPECT_EQ(opened.file.SampleCount, c.sampleCount);
            EXPECT_EQ(opened.file.Path, path);
            EXPECT_EQ(opened.file.Stream, opened.stream.get());
        } else {
            EXPECT_EQ(error, Messages::FileSizeNotMultiple);
        }
    }
}

TEST(RecordingFile, MissingFileNamesThePath)
{
    TempDir dir;
    const std::string path = (dir.path / "missing.kvd").string();
    OpenedRecording opened;
    std::string error;
    EXPECT_FALSE(OpenRecording(path, opened, error));
    EXPECT_EQ(error, "Error opening " + path);
    EXPECT_FALSE(OpenRecording("", opened, error));
    // An empty path is shown between quotes so the message still shows which path failed.
    EXPECT_EQ(error, "Error opening ''");
}

// A file written in place since it was opened, by size or by modification time, has changed;
// one whose permissions changed, or that a new file replaced under its name, has not: what is
// read is still the file opened.
TEST(RecordingFile, ChangedWhenWrittenSinceItWasOpened)
{
    const std::string bytes = RecordingBytes({At(1, 0, 0), At(1, 0, 1)});
    const struct {
        const char* write;
        bool changed;
    } cases[] = {{"nothing", false}, {"append", true}, {"same size, later", true}, {"chmod", false},
                 {"replaced", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        TempDir dir;
        const std::string path = dir.Write("r.kvd", bytes);
        OpenedRecording opened;
        std::string error;
        ASSERT_TRUE(OpenRecording(path, opened, error));
        const std::string write = c.write;
        if (write == "append") {
            std::ofstream(path, std::ios::binary | std::ios::app) << std::string(20, '\0');
        } else if (write == "same size, later") {
            std::fstream(path, std::ios::binary | std::ios::in | std::ios::out) << 'x';
            // The first byte is overwritten, which keeps the size the same. The modification time
            // (nanoseconds in identity.modified) is then set one whole second past the opened
            // time, and UTIME_OMIT leaves the access time as it is.
            const timespec later[2] = {{0, UTIME_OMIT}, {opened.identity.modified / 1'000'000'000 + 1, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
        } else if (write == "chmod") {
            std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        } else if (write == "replaced") {
            // The rename puts a file of a different size under the old name. The expected result
            // is unchanged, because what is compared is the file that was opened, not whatever now
            // has its name.
            std::filesystem::rename(dir.Write("new.kvd", bytes + bytes), path);
        }
        EXPECT_EQ(RecordingChanged(opened), c.changed);
    }
    OpenedRecording inMemory;
    std::string error;
    ASSERT_TRUE(OpenRecordingBytes(bytes, "standard input", inMemory, error));
    // Bytes held in memory have no file on disk, so they never count as changed.
    EXPECT_FALSE(RecordingChanged(inMemory));
}

TEST(RecordingFile, AnythingButARegularFileIsRefusedAtOnce)
{
    TempDir dir;
    const std::string fifo = (dir.path / "fifo.kvd").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = (dir.path / "folder.kvd").string();
    std::filesystem::create_directory(folder);
    // A fifo, a directory and the two character devices all give the same opening error as a
    // missing file.
    for (const std::string& path : {fifo, folder, std::string("/dev/zero"), std::string("/dev/null")}) {
        OpenedRecording opened;
        std::string error;
        EXPECT_FALSE(OpenRecording(path, opened, error)) << path;
        EXPECT_EQ(error, "Error opening " + path);
    }
}

TEST(RecordingFile, BytesInMemoryOpenAsAFileWould)
{
    const std::string bytes = RecordingBytes({At(1, 0, 0), At(1, 0, 1)});
    OpenedRecording opened;
    std::string error;
    ASSERT_TRUE(OpenRecordingBytes(bytes, "standard input", opened, error));
    EXPECT_EQ(opened.file.SampleCount, 2u);
    EXPECT_EQ(opened.file.Path, "standard input");
    // Offset 20 is the second record, so this shows the bytes are read through the stream just as
    // a file would be.
    opened.file.Stream->seekg(20);
    EXPECT_EQ(opened.file.ReadNext()->GetTime(), MakeSample(At(1, 0, 1))->GetTime());
    EXPECT_FALSE(OpenRecordingBytes(bytes + "x", "standard input", opened, error));
    EXPECT_EQ(error, "File size is not a multiple of sample size");
}

TEST(RecordingFile, SecondOpenReplacesTheFirst)
{
    TempDir dir;
    OpenedRecording opened;
    std::string error;
    ASSERT_TRUE(OpenRecording(dir.Write("a.kvd", RecordingBytes({At(1, 0, 0), At(1, 0, 1), At(1, 0, 2)})),
                              opened, error));
    const std::string second = dir.Write("b.kvd", RecordingBytes({At(2, 0, 0)}));
    ASSERT_TRUE(OpenRecording(second, opened, error));
    EXPECT_EQ(opened.file.FileSize, 20u);
    EXPECT_EQ(opened.file.SampleCount, 1u);
    EXPECT_EQ(opened.file.Path, second);
    // Seeking to 0 shows the stream now reads the second file's single record.
    opened.file.Stream->seekg(0);
    EXPECT_EQ(opened.file.ReadNext()->GetTime(), MakeSample(At(2, 0, 0))->GetTime());
}

TEST(RecordingFile, FailedOpenLeavesThePreviousFile)
{
    TempDir dir;
    const std::string good = dir.Write("good.kvd", RecordingBytes({At(1, 0, 0), At(1, 0, 1)}));
    // One file is refused for its size and the other because it is missing. Both must leave the
    // first open recording untouched.
    const std::string refused[] = {dir.Write("odd.kvd", std::string(41, '\0')),
                                   (dir.path / "missing.kvd").string()};
    for (const std::string& path : refused) {
        OpenedRecording opened;
        std::string error;
        ASSERT_TRUE(OpenRecording(good, opened, error));
        std::istream* const stream = opened.file.Stream;
        ASSERT_FALSE(OpenRecording(path, opened, error)) << path;
        // Stream, Path and SampleCount all still describe the good file, and reading at offset 20
        // still gives its record 1.
        EXPECT_EQ(opened.file.Stream, stream);
        EXPECT_EQ(opened.file.Path, good);
        EXPECT_EQ(opened.file.SampleCount, 2u);
        stream->seekg(20);
        EXPECT_EQ(opened.file.ReadNext()->GetIndex(), 1);
    }
}

TEST(SessionSamples, ReadsTheSessionRecordsFromItsStart)
{
    std::vector<RecordFields> records;
    // With one record per second from 00:00:00, no step is over 5 seconds, so the 2500 records
    // form one run.
    for (int i = 0; i < 2500; ++i)
        records.push_back(At(i / 3600, i / 60 % 60, i % 60));
    TempDir dir;
    OpenedRecording opened;
    std::string error;
    ASSERT_TRUE(OpenRecording(dir.Write("s.kvd", RecordingBytes(records)), opened, error));
    // The session runs from index 100 to 2199 inclusive, which is 2100 samples.
    const CSession session(MakeSample(records[100], 100), MakeSample(records[2199], 2199));
    std::vector<SamplePtr> samples;
    ASSERT_TRUE(ReadSessionSamples(opened.file, session, samples));
    ASSERT_EQ(samples.size(), 2100u);
    for (int i = 0; i < 2100; ++i) {
        ASSERT_EQ(samples[i]->GetIndex(), 100 + i);
        ASSERT_EQ(samples[i]->Record().words[0], BuildRecord(records[100 + i]).words[0]);
    }
}

TEST(SessionSamples, FalseWhenTheFileEndsEarly)
{
    TempDir dir;
    const std::string path = dir.Write("s.kvd", RecordingBytes(TwentyRecords()));
    OpenedRecording opened;
    std::string error;
    ASSERT_TRUE(OpenRecording(path, opened, error));
    // 7 * 20 + 3 = 143 bytes keeps records 0 to 6 whole and 3 bytes of record 7. The session
    // covers indices 5 to 8, so only records 5 and 6 arrive before the read fails.
    std::filesystem::resize_file(path, 7 * 20 + 3);
    const CSession session(MakeSample(At(10, 0, 5), 5), MakeSample(At(10, 0, 8), 8));
    std::vector<SamplePtr> samples;
    EXPECT_FALSE(ReadSessionSamples(opened.file, session, samples));
    EXPECT_EQ(samples.size(), 2u);
}
