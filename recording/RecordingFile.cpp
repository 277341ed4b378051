/*
 * Opens a recording from a file, from bytes in memory or from any stream buffer, and attaches a
 * CFileMgr to an istream over it. Each entry point fills a local OpenedRecording and passes it to
 * Attach, which moves it into out only on success, so a failure leaves out as it was. For files,
 * the identity taken at open is what RecordingChanged later compares against.
 */
#include "recording/RecordingFile.h"

#include "recording/Messages.h"

#include <sstream>

namespace {

bool Attach(OpenedRecording& opened, const std::string& name, OpenedRecording& out, std::string& error)
{
    // The stream reads through source, so source must outlive it; the istream sits on the heap, so
    // moving the unique_ptr keeps its address.
    opened.stream = std::make_unique<std::istream>(opened.source.get());
    if (!opened.file.Attach(*opened.stream)) {
        error = opened.file.RefusalText();
        return false;
    }
    opened.file.Path = name;
    out = std::move(opened);
    return true;
}

} // namespace

OpenedRecording& OpenedRecording::operator=(OpenedRecording&& other)
{
    stream = std::move(other.stream);
    source = std::move(other.source);
    file = other.file;
    identity = other.identity;
    return *this;
}

bool OpenRecording(const std::string& path, OpenedRecording& out, std::string& error)
{
    std::unique_ptr<ReadableFile> readable = OpenReadableFile(path, OpenedRecording::BufferSize);
    OpenedRecording opened;
    // A file whose identity cannot be read gets the same message as one that cannot be opened.
    if (!readable || !readable->Identify(opened.identity)) {
        error = Messages::WithPath(Messages::ErrorOpening, path);
        return false;
    }
    opened.source = std::move(readable);
    return Attach(opened, path, out, error);
}

bool OpenRecordingBytes(std::string bytes, const std::string& name, OpenedRecording& out, std::string& error)
{
    return OpenRecordingSource(std::make_unique<std::stringbuf>(std::move(bytes), std::ios::in | std::ios::binary),
                               name, out, error);
}

bool OpenRecordingSource(std::unique_ptr<std::streambuf> source, const std::string& name, OpenedRecording& out,
                         std::string& error)
{
    OpenedRecording opened;
    opened.source = std::move(source);
    return Attach(opened, name, out, error);
}

bool RecordingChanged(const OpenedRecording& opened)
{
    // A file's source is the readable file that OpenRecording made.
    const auto* readable = dynamic_cast<const ReadableFile*>(opened.source.get());
    if (!readable)
        return false;
    FileIdentity now;
    if (!readable->Identify(now))
        return true;
    // Only size and modification time are compared; a failed Identify above already counts as a
    // change.
    return now.size != opened.identity.size || now.modified != opened.identity.modified;
}
