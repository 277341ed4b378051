/*
 * Tests that the running application stores the main window's placement through ParameterStore and
 * keeps the settings file on disk correct. Each test drives a whole application through
 * AppFixture: Start launches it, Flush lets queued window events run, and Stop ends it and returns
 * its exit code. Helpers read the four stored window parameters and build the exact bytes a saved
 * file should hold. The tests cover several cases: a placement is applied again at the next start,
 * and a maximised window keeps its normal placement. An unchanged run never rewrites the file, and
 * settings that cannot be loaded are reported once and never overwritten. A program folder that
 * cannot be written sends the settings to the configuration folder.
 */
#include "tests/support/AppFixture.h"

#include "settings/ParameterStore.h"
#include "windows/MainFrame.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

// Readable QString values in failure messages.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The order is x, y, width, height, which is the order of QRect's constructor in
// StoredMainPlacement.
const char* const MainKeys[] = {"MainWinX", "MainWinY", "MainWinCX", "MainWinCY"};

// The four main-window parameters as the store holds them; -1 where none is stored.
QRect StoredMainPlacement()
{
    // The -1 defaults let a test tell "nothing stored" apart from real values; after a failed load
    // the whole rect is expected to be (-1, -1, -1, -1).
    return QRect(ParameterStore::GetInt(MainKeys[0], -1), ParameterStore::GetInt(MainKeys[1], -1),
                 ParameterStore::GetInt(MainKeys[2], -1), ParameterStore::GetInt(MainKeys[3], -1));
}

// Builds the exact bytes the store writes once the four window parameters are first set in this
// order, with two spaces per nesting level. For example, (120, 80, 900, 640) gives MainWinX 120,
// MainWinY 80, MainWinCX 900 and MainWinCY 640.
QByteArray MainPlacementFile(const QRect& rect)
{
    return "<Settings>\n"
           "  <Parameters>\n"
           "    <MainWinX type=\"int\">" + QByteArray::number(rect.x()) + "</MainWinX>\n"
           "    <MainWinY type=\"int\">" + QByteArray::number(rect.y()) + "</MainWinY>\n"
           "    <MainWinCX type=\"int\">" + QByteArray::number(rect.width()) + "</MainWinCX>\n"
           "    <MainWinCY type=\"int\">" + QByteArray::number(rect.height()) + "</MainWinCY>\n"
           "  </Parameters>\n"
           "</Settings>\n";
}

// The file a first run writes before any parameter is set: an empty Parameters element inside
// Settings.
const QByteArray Skeleton = "<Settings>\n  <Parameters>\n  </Parameters>\n</Settings>\n";

class SettingsFileTest : public AppFixture
{
protected:
    // Moves and sizes the main window's outer rectangle as the user would.
    void Place(const QRect& rect)
    {
        MainFrame()->move(rect.topLeft());
        // Flushing between the move and the resize lets each change be handled, and stored, on its
        // own.
        Flush();
        MainFrame()->SetWindowSize(rect.width(), rect.height());
        Flush();
    }

    // Opens the file read-write because setFileTime needs an open device. It returns the time as
    // QFileInfo reads it back, so later comparisons use the file system's precision rather than
    // the requested time.
    QDateTime SetModified(const QString& path, const QDateTime& time)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
        return QFileInfo(path).lastModified();
    }
};

// Placement of the main window.

using MainWindowPlacement = SettingsFileTest;

TEST_F(MainWindowPlacement, ShownWindowIsStored)
{
    ASSERT_TRUE(Start());
    // Showing the window at start is enough to store its rectangle; no move or resize is needed.
    EXPECT_EQ(StoredMainPlacement(), MainFrame()->GetWindowRect());
}

TEST_F(MainWindowPlacement, MoveAndResizeAreStoredAndAppliedAtTheNextStart)
{
    ASSERT_TRUE(Start());
    const QRect before = MainFrame()->GetWindowRect();

    MainFrame()->move(130, 90);
    Flush();
    // A move alone stores the new origin and leaves the stored size as it was.
    EXPECT_EQ(StoredMainPlacement(), QRect(QPoint(130, 90), before.size()));

    MainFrame()->SetWindowSize(700, 500);
    Flush();
    const QRect placed(130, 90, 700, 500);
    EXPECT_EQ(MainFrame()->GetWindowRect(), placed);
    EXPECT_EQ(StoredMainPlacement(), placed);

    // Stopping and starting again proves the stored rectangle, not the live window, decides the
    // next placement.
    Stop();
    ASSERT_TRUE(Start());
    EXPECT_EQ(MainFrame()->GetWindowRect(), placed);
    EXPECT_EQ(StoredMainPlacement(), placed);
}

TEST_F(MainWindowPlacement, MaximisedWindowKeepsTheNormalPlacement)
{
    const QRect normal(110, 70, 600, 400);
    ASSERT_TRUE(Start());
    Place(normal);
    ASSERT_EQ(StoredMainPlacement(), normal);

    MainFrame()->showMaximized();
    Flush();
    ASSERT_TRUE(MainFrame()->isMaximized());
    // Guards the next check: if maximising left the rectangle unchanged, an equal stored value
    // would prove nothing.
    ASSERT_NE(MainFrame()->GetWindowRect(), normal);
    EXPECT_EQ(StoredMainPlacement(), normal);

    // Closed while maximised: the next start uses the last normal placement.
    Stop();
    ASSERT_TRUE(Start());
    EXPECT_EQ(MainFrame()->GetWindowRect(), normal);
}

// The settings file.

using SettingsFileOnDisk = SettingsFileTest;

TEST_F(SettingsFileOnDisk, FirstRunWritesTheSkeletonThenTheParametersInTheOrderFirstSet)
{
    // Precondition: no settings file yet, so Start must create it.
    ASSERT_FALSE(QFileInfo::exists(SettingsFile()));
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->SettingsFile(), SettingsFile());
    EXPECT_EQ(ReadFile(SettingsFile()), Skeleton);
    EXPECT_TRUE(ui.messages.empty());

    Place(QRect(120, 80, 900, 640));
    // A zero exit code shows that writing the parameters at Stop did not fail.
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(ReadFile(SettingsFile()), MainPlacementFile(QRect(120, 80, 900, 640)));
}

TEST_F(SettingsFileOnDisk, RunThatChangesNothingLeavesTheFileUntouched)
{
    const QRect placed(120, 80, 900, 640);
    const QByteArray bytes = MainPlacementFile(placed);
    WriteFile(QStringLiteral("Kovelo.xml"), bytes);
    // Back-dating by three days makes any rewrite visible as a changed modification time, even if
    // the bytes came out the same.
    const QDateTime past = SetModified(SettingsFile(), QDateTime::currentDateTimeUtc().addDays(-3));

    ASSERT_TRUE(Start());
    EXPECT_EQ(MainFrame()->GetWindowRect(), placed);
    // The loaded values already match the window, so setting them again marks nothing and Stop has
    // nothing to write.
    EXPECT_FALSE(ParameterStore::IsModified());
    EXPECT_EQ(Stop(), 0);

    EXPECT_EQ(ReadFile(SettingsFile()), bytes);
    EXPECT_EQ(QFileInfo(SettingsFile()).lastModified(), past);
}

TEST_F(SettingsFileOnDisk, UnparsableFileIsReportedAndNeverWritten)
{
    WriteFile(QStringLiteral("Kovelo.xml"), "<Settings>");
    ASSERT_TRUE(Start());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("XML parse error at row 0, col 0 => Error reading Element value."));
    // The failed load leaves no parameter in the store, not even one later set by the window.
    EXPECT_EQ(StoredMainPlacement(), QRect(-1, -1, -1, -1));

    Place(QRect(120, 80, 900, 640));
    EXPECT_EQ(Stop(), 0);
    // Even after the window moved, the unparsable file keeps its one-tag content.
    EXPECT_EQ(ReadFile(SettingsFile()), QByteArray("<Settings>"));
}

// Settings that TinyXML must not be handed, or that are not a file: Kovelo starts, says so and
// leaves them as they were.
TEST_F(SettingsFileOnDisk, SettingsThatCannotBeLoadedAreReportedAndLeftAlone)
{
    // A null content marks the folder case; readAll and the built byte arrays are never null here.
    struct Case { const char* label; QByteArray content; QString message; };
    QFile overread(QStringLiteral(KOVELO_SETTINGS_DATA "/tinyxml-overread-min.xml"));
    ASSERT_TRUE(overread.open(QIODevice::ReadOnly));
    const Case cases[] = {
        {"deeply nested", "<Settings>" + QByteArray("<a>").repeated(40000),
         QStringLiteral("XML parse error at row 0, col 0 => Elements nested deeper than 64 levels")},
        {"ends inside a UTF-8 sequence", overread.readAll(),
         QStringLiteral("XML parse error at row 0, col 0 => Error reading Element value.")},
        {"folder", QByteArray(), QStringLiteral("XML parse error at row 0, col 0 => Failed to open file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const bool folder = c.content.isNull();
        if (folder) {
            ASSERT_TRUE(QDir().mkdir(SettingsFile()));
        } else {
            WriteFile(QStringLiteral("Kovelo.xml"), c.content);
        }

        ASSERT_TRUE(Start());
        // Exactly one message is shown, with TinyXML's wording and a position of row 0, col 0.
        EXPECT_EQ(ui.MessageTexts(), QStringList{c.message});
        Place(QRect(120, 80, 900, 640));
        EXPECT_EQ(Stop(), 0);

        EXPECT_EQ(QFileInfo(SettingsFile()).isDir(), folder);
        if (!folder) {
            EXPECT_EQ(ReadFile(SettingsFile()), c.content);
        }
        // No other file, such as a temporary one, is left in the folder. In the folder case the
        // directory is not listed under QDir::Files, so the list is empty.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), folder ? QStringList() : QStringList{"Kovelo.xml"});
        ui.messages.clear();
        // Both removals run so that the next case starts with nothing at the settings path,
        // whether it was a folder or a file.
        QDir(SettingsFile()).removeRecursively();
        QFile::remove(SettingsFile());
    }
}

TEST_F(SettingsFileOnDisk, UnwritableProgramFolderKeepsSettingsInTheConfigurationFolder)
{
    // A read-only folder; root may write there anyway, so it gets a missing folder instead.
    const QString folder = Path(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkdir(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // If the folder is still writable, as it is for root, it is removed, so the executable lies in
    // a missing folder, which cannot be written either.
    if (access(QFile::encodeName(folder).constData(), W_OK) == 0) {
        ASSERT_TRUE(QDir().rmdir(folder));
    }
    // Builds the application by hand instead of through Start, to set the executable and
    // configuration paths.
    AppEnvironment environment;
    environment.executablePath = folder + QStringLiteral("/Kovelo");
    environment.configHome = Path(QStringLiteral("config"));
    environment.integrateWithDesktop = false;
    app = std::make_unique<CKoveloApp>(std::move(environment));
    ASSERT_TRUE(app->InitInstance());
    Flush();

    // The expected name is lower-case in the configuration folder, although the executable here is
    // named with a capital.
    const QString settings = Path(QStringLiteral("config/kovelo.xml"));
    EXPECT_EQ(app->SettingsFile(), settings);
    EXPECT_EQ(ReadFile(settings), Skeleton);
    EXPECT_TRUE(ui.messages.empty());

    Place(QRect(120, 80, 900, 640));
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(ReadFile(settings), MainPlacementFile(QRect(120, 80, 900, 640)));
    // The program folder gets no settings file or other entry.
    EXPECT_TRUE(QDir(folder).isEmpty());
}

} // namespace
