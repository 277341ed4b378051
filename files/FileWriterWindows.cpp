#include "files/FileWriter.h"

#include "files/WindowsFiles.h"
#include "files/WriteTarget.h"
#include "recording/WindowsPaths.h"

#include <algorithm>

// Writing a file on Windows: the promises of the POSIX writer, in Windows's terms. A file is
// written to a temporary file beside it, flushed, and put in its place by ReplaceFileW (or
// MoveFileExW where there is none); standard output and devices (NUL, CON, a pipe) are written
// into as they are.

namespace {

constexpr std::size_t BufferSize = 1 << 20;

// The most WriteFile is handed at once.
constexpr std::size_t LargestWrite = 1 << 30;

bool WriteAll(HANDLE handle, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const auto count = static_cast<DWORD>(std::min(bytes.size() - done, LargestWrite));
        if (!WriteFile(handle, bytes.data() + done, count, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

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
    m_buffer.reserve(BufferSize);
    switch (target.kind) {
    case TargetKind::StandardOutput: return OpenStandardOutput();
    case TargetKind::Stream: return OpenStream(target.path);
    case TargetKind::File: return OpenFile(target.path, true);
    case TargetKind::FileInPlace: return OpenFile(target.path, false);
    case TargetKind::NewFile: return OpenNewFile(target.path);
    case TargetKind::Unusable: break;
    }
    return false;
}

// Standard output as it is; when there is none, the first write fails.
bool FileWriter::OpenStandardOutput()
{
    m_method = Method::Stream;
    m_file = GetStdHandle(STD_OUTPUT_HANDLE);
    m_ownsFile = false;
    return true;
}

bool FileWriter::OpenStream(const std::string& path)
{
    m_method = Method::Stream;
    m_file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_file != INVALID_HANDLE_VALUE;
}

// Opening the file to write, without emptying it, tells whether it may be written at all.
bool FileWriter::OpenFile(const std::string& path, bool replaceable)
{
    const HANDLE handle = OpenExistingToWrite(path);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    if (replaceable) {
        m_file = CreateTemporaryBeside(path, m_temporary);
        // A folder that takes no new file while its files may still be written.
        if (m_file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED) {
            CloseHandle(handle);
            m_method = Method::Replace;
            m_replaced = path;
            return m_file != INVALID_HANDLE_VALUE;
        }
    }
    m_method = Method::InPlace;
    m_file = handle;
    m_emptied = false;
    return true;
}

bool FileWriter::OpenNewFile(const std::string& path)
{
    m_method = Method::Replace;
    m_replaced = path;
    m_file = CreateTemporaryBeside(path, m_temporary);
    return m_file != INVALID_HANDLE_VALUE;
}

bool FileWriter::Write(std::string_view bytes)
{
    if (m_failed || m_file == INVALID_HANDLE_VALUE)
        return false;
    if (m_buffer.size() + bytes.size() > BufferSize && !Flush())
        return false;
    if (bytes.size() >= BufferSize)
        return Send(bytes);
    m_buffer.append(bytes);
    return true;
}

bool FileWriter::Commit()
{
    if (m_file == INVALID_HANDLE_VALUE)
        return false;
    bool done = Flush() && EmptyInPlaceFile();
    if (done && m_method != Method::Stream)
        done = FlushFileBuffers(m_file);
    done = Close() && done;
    if (done && m_method == Method::Replace)
        done = PlaceTemporary(m_temporary, m_replaced);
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
    const bool sent = m_buffer.empty() || Send(m_buffer);
    m_buffer.clear();
    return sent && !m_failed;
}

bool FileWriter::Send(std::string_view bytes)
{
    if (!m_failed)
        m_failed = !EmptyInPlaceFile() || !WriteAll(m_file, bytes);
    return !m_failed;
}

// A file rewritten in place keeps its content until the first bytes arrive.
bool FileWriter::EmptyInPlaceFile()
{
    if (m_emptied)
        return true;
    m_emptied = true;
    return SetFilePointerEx(m_file, {}, nullptr, FILE_BEGIN) && SetEndOfFile(m_file);
}

bool FileWriter::Close()
{
    const bool closed = !m_ownsFile || CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    return closed;
}

void FileWriter::Discard()
{
    if (m_file != INVALID_HANDLE_VALUE)
        Close();
    if (!m_temporary.empty()) {
        RemoveTemporary(m_temporary);
        m_temporary.clear();
    }
}
