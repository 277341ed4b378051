/*
 * Lets a second start of the program hand a file to the instance already running, over a local
 * socket named per user. ForwardToRunning writes the absolute path as one UTF-8 line, allowing a
 * second each for connecting and writing. Listen serves the name and later calls back once per
 * nonempty line received, from the event loop.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>

#include <unistd.h>

namespace {
constexpr int TimeoutMs = 1000;

// The complete lines the socket holds, each a path.
QStringList ReadPaths(QLocalSocket& socket)
{
    QStringList paths;
    // A partial line stays in the socket until more data arrives and a later readyRead reads it.
    while (socket.canReadLine()) {
        const QString path = QString::fromUtf8(socket.readLine()).trimmed();
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

} // namespace

SingleInstance::SingleInstance(QString name) : m_name(std::move(name))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::DefaultName()
{
    // The user id in the name keeps different users' instances apart.
    return QStringLiteral("kovelo-%1").arg(getuid());
}

bool SingleInstance::ForwardToRunning(const QString& path) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(TimeoutMs))
        return false;
    // The path is made absolute because the running instance may have another working directory.
    socket.write(QFileInfo(path).absoluteFilePath().toUtf8() + '\n');
    if (!socket.waitForBytesWritten(TimeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::Listen(std::function<void(const QString&)> open)
{
    m_server = new QLocalServer(this);
    // UserAccessOption limits the socket to the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // removeServer clears a socket left behind by an instance that ended without closing it;
        // the listen is then tried once more.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this, open] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            // Each connection's socket deletes itself once the client disconnects.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket, open] {
                // Opening may show a message whose event loop frees the socket: read it all
                // first and open outside this handler.
                const QStringList paths = ReadPaths(*socket);
                QMetaObject::invokeMethod(this, [paths, open] {
                    for (const QString& path : paths)
                        open(path);
                }, Qt::QueuedConnection);
            });
        }
    });
    return true;
}
