/*
 * Supplies a session's records to a writer. Read goes to the recording file unless PrepareFor has
 * found that the target is that same file. In that case the records are first read once into
 * memory, and each later Read hands that copy over as a single run. PrepareFor has to run before
 * writing begins for the copy to take effect.
 */
#include "export/SessionRecords.h"

#include "files/WriteTarget.h"
#include "recording/SessionSamples.h"

#include <algorithm>

SessionRecords::SessionRecords(OpenedRecording& recording, const CSession& session)
    : m_recording(recording), m_session(session)
{
}

bool SessionRecords::PrepareFor(const std::string& target)
{
    const FileIdentity& identity = m_recording.identity;
    // With an inode of zero, no comparison is made and no copy is taken.
    if (identity.inode == 0 || !WritesInto(target, identity.device, identity.inode))
        return true;
    // A negative sample count reserves nothing; for example, 1000 samples reserve 20000 bytes.
    m_copy.reserve(static_cast<std::size_t>(std::max(m_session.SampleCount, 0)) * SampleRecord::Size);
    m_copied = ReadSessionRecords(m_recording.file, m_session,
                                  [this](std::int64_t, const unsigned char* bytes, std::int64_t count) {
                                      m_copy.append(reinterpret_cast<const char*>(bytes),
                                                    static_cast<std::size_t>(count) * SampleRecord::Size);
                                  });
    return m_copied;
}

bool SessionRecords::Read(const RecordObserver& observer)
{
    if (!m_copied)
        return ReadSessionRecords(m_recording.file, m_session, observer);
    // An empty copy tells the observer nothing but still reports success. A full copy goes as one
    // run that starts at the session's start index.
    if (!m_copy.empty())
        observer(m_session.StartIndex, reinterpret_cast<const unsigned char*>(m_copy.data()),
                 static_cast<std::int64_t>(m_copy.size() / SampleRecord::Size));
    return true;
}
