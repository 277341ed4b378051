/*
 * Holds the recent-file list in memory, newest first. Load and Save move it to and from one
 * settings group as File1..FileN. Add and Remove change only the memory copy until Save is called.
 * ShortenedPath makes the text a path shows in the menu.
 */
#include "framework/RecentFileList.h"

#include <QSettings>

#include <algorithm>

namespace {
const QString Section = QStringLiteral("Recent File List");
}

RecentFileList::RecentFileList(QString organization, QString application, int size)
    : m_organization(std::move(organization)), m_application(std::move(application)), m_size(size)
{
}

void RecentFileList::Add(const QString& path)
{
    // Removing first means that re-adding a path moves it to the front instead of duplicating it.
    // The trim then drops the oldest entries beyond m_size.
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > m_size)
        m_files.removeLast();
}

void RecentFileList::Remove(const QString& path)
{
    m_files.removeAll(path);
}

void RecentFileList::Load()
{
    QSettings settings(m_organization, m_application);
    settings.beginGroup(Section);
    m_files.clear();
    for (int i = 1; i <= m_size; ++i) {
        const QString file = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!file.isEmpty())
            m_files << file;
    }
}

void RecentFileList::Save() const
{
    QSettings settings(m_organization, m_application);
    // The group is cleared before writing, so keys from an earlier, longer list do not survive
    // past the current count.
    settings.remove(Section);
    settings.beginGroup(Section);
    for (int i = 0; i < m_files.size(); ++i)
        settings.setValue(QStringLiteral("File%1").arg(i + 1), m_files[i]);
}

QString ShortenedPath(const QString& path, int maxLength)
{
    if (path.size() <= maxLength)
        return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    const QString root = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    const QString elision = root + QStringLiteral(".../");
    QString tail = parts.last();
    if (elision.size() + tail.size() > maxLength) {
        // Too long a name: the path's start and end around an ellipsis in the middle.
        const int kept = std::max(maxLength - 3, 2);
        // With maxLength 30, kept is 27, so the result is the first 14 characters, "...", and the
        // last 13.
        return path.left(kept - kept / 2) + QStringLiteral("...") + path.right(kept / 2);
    }
    // Folders are prepended from the file's parent upward for as long as they still fit. For a
    // rooted path the loop stops before part 0, the empty part that the leading slash splits off.
    for (qsizetype i = parts.size() - 2; i > (root.isEmpty() ? -1 : 0); --i) {
        const QString longer = parts[i] + QLatin1Char('/') + tail;
        if (elision.size() + longer.size() > maxLength)
            break;
        tail = longer;
    }
    return elision + tail;
}
