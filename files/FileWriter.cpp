/*
 * Writes one target through an open, write and commit sequence. Open classifies the target and
 * picks a method, Write gathers bytes in a one-megabyte buffer, and Commit flushes, syncs, closes
 * and, for the replace method, moves the temporary file over the target. A failure sets m_failed,
 * after which every Write returns false. Discard, which the destructor also runs, closes the file
 * and removes any temporary file left behind.
 */
#include "files/FileWriter.h"

#include "files/WriteTarget.h"
#include "files/WriterSystem.h"

namespace {

constexpr std::size_t BufferSize = 1 << 20;

} // namespace

FileWriter::FileWriter(std::string target) : m_target(std::move(target))
{
}

FileWriter::~FileWriter()
{
    Discard();
}

bool FileWriter::Open()
{
    const WriteTarget target = FindWriteTarget(m_target);
    // The buffer is reserved before the target kind is known, so every method starts with the full
    // capacity.
    m_buffer.reserve(BufferSize);
    switch (target.kind) {
    case TargetKind::StandardOutput: return OpenStandardOutput();
    case TargetKind::Stream: return OpenStream(target.path);
    case TargetKind::File: return OpenFile(target.path, true);
    case TargetKind::FileInPlace: return OpenFile(target.path, false);
    case TargetKind::NewFile: return OpenNewFile(target.path);
    // An unusable target leaves the switch and Open returns false.
    case TargetKind::Unusable: break;
    }
    return false;
}

bool FileWriter::OpenStandardOutput()
{
    m_method = Method::Stream;
    m_file = StandardOutputFile();
    // Because the file is not owned here, Close leaves standard output open.
    m_ownsFile = false;
    return true;
}

bool FileWriter::OpenStream(const std::string& path)
{
    m_method = Method::Stream;
    m_file = OpenStreamToWrite(path);
    return m_file != NoFile;
}

// Opening the file to write, without emptying it, tells whether it may be written at all.
bool FileWriter::OpenFile(const std::string& path, bool replaceable)
{
    const SystemFile file = OpenFileToWrite(path);
    if (file == NoFile)
        return false;
    if (replaceable) {
        bool takesNoFile = false;
        // When no replacement can be created and takesNoFile is set, the opened file is kept and
        // rewritten in place. Any other failure to create it ends Open with false.
        m_file = CreateReplacement(path, file, m_temporary, takesNoFile);
        if (m_file != NoFile || !takesNoFile) {
            CloseFile(file);
            m_method = Method::Replace;
            m_replaced = path;
            return m_file != NoFile;
        }
    }
    m_method = Method::InPlace;
    m_file = file;
    // m_emptied is set false only here, so only the in-place method ever truncates a file.
    m_emptied = false;
    return true;
}

bool FileWriter::OpenNewFile(const std::string& path)
{
    m_method = Method::Replace;
    m_replaced = path;
    bool takesNoFile = false;
    m_file = CreateReplacement(path, NoFile, m_temporary, takesNoFile);
    return m_file != NoFile;
}

bool FileWriter::Write(std::string_view bytes)
{
    if (m_failed || m_file == NoFile)
        return false;
    // With 900 KiB buffered and 200 KiB arriving, the buffer is sent first. A piece of 1 MiB or
    // more then goes straight to the file, while a smaller one is buffered.
    if (m_buffer.size() + bytes.size() > BufferSize && !Flush())
        return false;
    if (bytes.size() >= BufferSize)
        return Send(bytes);
    m_buffer.append(bytes);
    return true;
}

bool FileWriter::Commit()
{
    if (m_file == NoFile)
        return false;
    // EmptyInPlaceFile also runs here so that an in-place file which received no bytes ends up
    // empty instead of keeping its old content.
    bool done = Flush() && EmptyInPlaceFile();
    // Standard output, devices and FIFOs are not synced.
    if (done && m_method != Method::Stream)
        done = SyncToDisk(m_file);
    // Close runs even after a failure so the file is released, and its own result joins done.
    done = Close() && done;
    // The temporary file is put in place only after its data is synced and the file is closed.
    if (done && m_method == Method::Replace)
        done = PutInPlace(m_temporary, m_replaced);
    if (!done) {
        m_failed = true;
        Discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

bool FileWriter::Flush()
{
    // The buffer is cleared even when sending fails, and a failure from an earlier send still
    // makes this return false.
    const bool sent = m_buffer.empty() || Send(m_buffer);
    m_buffer.clear();
    return sent && !m_failed;
}

bool FileWriter::Send(std::string_view bytes)
{
    if (!m_failed)
        m_failed = !EmptyInPlaceFile() || !WriteAllTo(m_file, bytes);
    return !m_failed;
}

// A file rewritten in place keeps its content until the first bytes arrive, so that a producer
// may still read it.
bool FileWriter::EmptyInPlaceFile()
{
    if (m_emptied)
        return true;
    m_emptied = true;
    return EmptyFile(m_file);
}

bool FileWriter::Close()
{
    // Closing standard output is skipped and counts as success.
    const bool closed = !m_ownsFile || CloseFile(m_file);
    m_file = NoFile;
    return closed;
}

void FileWriter::Discard()
{
    if (m_file != NoFile)
        Close();
    if (!m_temporary.empty()) {
        RemoveTemporaryFile(m_temporary);
        m_temporary.clear();
    }
}
