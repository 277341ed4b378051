/*
 * Tests two desktop-side services: registering the program with the desktop under throwaway
 * folders, and handing a file from a later start to a running instance. The registration tests
 * point RegisterWithDesktop at a temporary data home and a list of system folders, then read back
 * the files it left there. The single-instance tests run the listener and the forwarder in one
 * process, named after the process id, and spin the event loop with WaitFor until the listener's
 * callback has seen the forwarded paths.
 */
#include "app/DesktopRegistration.h"
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file cannot be opened, so a file that was never written makes
// the following contains() checks fail instead of crashing.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets a fresh QTemporaryDir; neither the data nor the system folder is created here, so
// whether they exist afterwards shows what registration wrote.
class Registration : public ::testing::Test
{
protected:
    QString DataHome() const { return m_dir.filePath(QStringLiteral("data")); }
    QString SystemDir() const { return m_dir.filePath(QStringLiteral("system")); }
    QString Entry() const { return DataHome() + QStringLiteral("/applications/kovelo.desktop"); }
    QString MimeFile() const { return DataHome() + QStringLiteral("/mime/packages/kovelo.xml"); }

    QTemporaryDir m_dir;
};

TEST_F(Registration, WritesTheMimeTypeAndAnEntryThatStartsThisProgram)
{
    // The only system folder has no entry for the program, so the test expects registration to
    // write into the user's data home.
    RegisterWithDesktop(QStringLiteral("/opt/kovelo/kovelo"), DataHome(), {SystemDir()});
    EXPECT_TRUE(Read(Entry()).contains("Exec=\"/opt/kovelo/kovelo\" %f\n"));
    EXPECT_TRUE(Read(Entry()).contains("MimeType=application/x-kovelo-recording;"));
    EXPECT_TRUE(Read(MimeFile()).contains("<glob pattern=\"*.kvd\"/>"));
    EXPECT_TRUE(Read(MimeFile()).contains("<comment>Kovelo recording</comment>"));
    EXPECT_TRUE(QFile::exists(DataHome() + QStringLiteral("/icons/hicolor/scalable/apps/kovelo.svg")));
}

TEST_F(Registration, RewritesOnlyFilesThatAreMissingOrOutOfDate)
{
    RegisterWithDesktop(QStringLiteral("/opt/kovelo/kovelo"), DataHome(), {SystemDir()});
    const QDateTime mimeWritten = QFileInfo(MimeFile()).lastModified();
    // Without this pause a rewrite could keep the same modification time, and the unchanged-time
    // check below would pass even if the mime file had been rewritten.
    QThread::msleep(20);
    // A different executable path makes the entry out of date while the mime file stays the same,
    // so only the entry should be rewritten.
    RegisterWithDesktop(QStringLiteral("/home/user/kovelo/kovelo"), DataHome(), {SystemDir()});
    EXPECT_EQ(QFileInfo(MimeFile()).lastModified(), mimeWritten);
    EXPECT_TRUE(Read(Entry()).contains("Exec=\"/home/user/kovelo/kovelo\" %f\n"));
}

TEST_F(Registration, LeavesTheUserFolderAloneWhenTheSystemHasKovelo)
{
    QDir().mkpath(SystemDir() + QStringLiteral("/applications"));
    QFile installed(SystemDir() + QStringLiteral("/applications/kovelo.desktop"));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.close();
    // The list starts with a folder that does not exist, so the test also expects the search to go
    // past it to the second folder, which has the entry.
    RegisterWithDesktop(QStringLiteral("/usr/bin/kovelo"), DataHome(), {QStringLiteral("/nowhere"), SystemDir()});
    // The fixture never created the data home, so its absence proves nothing at all was written
    // there.
    EXPECT_FALSE(QFileInfo::exists(DataHome()));
}

// Waits until the condition holds or five seconds pass, running the event loop.
template <typename Condition>
bool WaitFor(Condition condition)
{
    // Each processEvents call blocks for at most 50 ms, so the loop checks the condition at least
    // that often until the 5000 ms deadline.
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The condition is checked once more so that it still counts if it became true just as the
    // deadline passed.
    return condition();
}

TEST(SingleInstanceTest, ALaterStartHandsItsFileToTheRunningOne)
{
    // The process id in the name keeps concurrent test runs from reaching each other's listener.
    const QString name = QStringLiteral("kovelo-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running(name);
    QStringList opened;
    ASSERT_TRUE(running.Listen([&opened](const QString& path) { opened << path; }));

    // The forwarding instance is a temporary destroyed at the end of this statement; the path is
    // relative on purpose.
    ASSERT_TRUE(SingleInstance(name).ForwardToRunning(QStringLiteral("relative/demo.kvd")));
    EXPECT_TRUE(WaitFor([&] { return !opened.isEmpty(); }));
    // Both sides share this process's working folder, so the listener is expected to receive the
    // path already made absolute against it.
    EXPECT_EQ(opened, QStringList{QFileInfo(QStringLiteral("relative/demo.kvd")).absoluteFilePath()});
}

// Opening a refused file shows a message whose event loop runs while the later start
// disconnects; the running instance goes on and opens the next file too.
TEST(SingleInstanceTest, AMessageShownForAHandedFileLeavesTheRunningOneRunning)
{
    const QString name = QStringLiteral("kovelo-test-message-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running(name);
    QStringList opened;
    ASSERT_TRUE(running.Listen([&opened](const QString& path) {
        opened << path;
        QMessageBox message(QMessageBox::Warning, QStringLiteral("Kovelo"),
                            QStringLiteral("File size is not a multiple of sample size"));
        // The message box is the timer's context object, so the accept fires only while the box
        // exists and ends exec() after 300 ms.
        QTimer::singleShot(300, &message, &QMessageBox::accept);
        message.exec();
    }));

    ASSERT_TRUE(SingleInstance(name).ForwardToRunning(QStringLiteral("/tmp/bad.kvd")));
    EXPECT_TRUE(WaitFor([&] { return !opened.isEmpty(); }));
    // By now the first forwarding temporary has been destroyed, possibly while the message's own
    // event loop was still running.
    ASSERT_TRUE(SingleInstance(name).ForwardToRunning(QStringLiteral("/tmp/next.kvd")));
    EXPECT_TRUE(WaitFor([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("/tmp/bad.kvd"), QStringLiteral("/tmp/next.kvd")}));
}

TEST(SingleInstanceTest, NoRunningInstanceMeansTheStartGoesOn)
{
    // Nothing listens on this name, so forwarding is expected to fail and the caller would go on
    // starting normally.
    EXPECT_FALSE(SingleInstance(QStringLiteral("kovelo-test-nobody-listens")).ForwardToRunning(QStringLiteral("a.kvd")));
}

} // namespace
