#pragma once

#include "files/SystemFile.h"

#include <cstddef>
#include <string>
#include <string_view>

// Writes one file. A regular file is written as a temporary file beside it that replaces it only
// once every byte is on disk, so that it stays as it was until Commit succeeds; it keeps its
// permissions. When its folder takes no new file, the file is rewritten in place instead. A
// device, a FIFO and standard output ("-") are written into as they are. Symbolic links are
// followed and kept. A writer destroyed uncommitted removes its temporary file.
class FileWriter
{
public:
    explicit FileWriter(std::string target);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // False when the target cannot be written, as when opening it to write would fail, or
    // cannot be created.
    bool Open();
    // Buffers the bytes; false once any write has failed.
    bool Write(std::string_view bytes);
    // Writes the rest, syncs a file, closes and puts a replacement in place.
    bool Commit();

private:
    enum class Method
    {
        Replace,   // through a temporary file renamed over the target
        InPlace,   // into the target, emptied before the first byte
        Stream,    // into the target as it is
    };

    bool OpenStandardOutput();
    bool OpenStream(const std::string& path);
    bool OpenFile(const std::string& path, bool replaceable);
    bool OpenNewFile(const std::string& path);
    bool Flush();
    bool Send(std::string_view bytes);
    bool EmptyInPlaceFile();
    bool Close();
    void Discard();

    std::string m_target;
    std::string m_replaced;    // the file that the temporary file replaces
    std::string m_temporary;
    std::string m_buffer;
    Method m_method = Method::Replace;
    SystemFile m_file = NoFile;
    bool m_ownsFile = true;    // standard output stays open
    bool m_emptied = true;
    bool m_failed = false;
};
