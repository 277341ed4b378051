/*
 * Unit tests for ParameterStore, SettingsPath and UserConfigHome, run without the application.
 * ParameterStoreTest gives each test a fresh temporary folder and resets the store's static state
 * before and after. Each test then loads a file, gets and sets integers and saves, and checks the
 * exact bytes written, the modified flag, and that a failed load or save leaves the file as it was
 * with no temporary file beside it. Cases that depend on permissions run the store in a child
 * process as a normal user, because root passes permission checks. SettingsPath tests place the
 * file beside the executable or in the configuration folder; UserConfigHome tests read
 * XDG_CONFIG_HOME through ScopedVariable.
 */
#include "settings/ParameterStore.h"
#include "settings/SettingsPath.h"
#include "tests/support/NormalUser.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // Binary mode keeps CR LF, lone CR and NUL bytes exactly as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the whole file in binary mode, so the comparisons are byte for byte.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Lists every entry, hidden files and folders included, so a leftover temporary file of any name
// would make the single-entry comparisons fail.
std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A settings file whose Parameters element holds the given lines.
std::string SettingsFile(const std::string& parameterLines)
{
    // Uses the same two-spaces-per-level layout that Save writes, so a saved file can be compared
    // against it directly.
    return "<Settings>\n  <Parameters>\n" + parameterLines + "  </Parameters>\n</Settings>\n";
}

std::string IntLine(const std::string& name, int value)
{
    // For example, IntLine("MainWinX", 120) gives four spaces, then <MainWinX
    // type="int">120</MainWinX> and a newline.
    return "    <" + name + " type=\"int\">" + std::to_string(value) + "</" + name + ">\n";
}

std::string Repeat(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Settings holding a MainWinX of 5, then more.
std::string SettingsWith(const std::string& more)
{
    // The extra markup goes after Parameters but inside Settings, so a test can add any markup and
    // still expect MainWinX to read 5.
    return "<Settings>\n  <Parameters>\n" + IntLine("MainWinX", 5) + "  </Parameters>\n" + more + "</Settings>\n";
}

// A file from the test data.
std::string DataFile(const std::string& name)
{
    // KOVELO_SETTINGS_DATA is a macro giving the folder of the test data files.
    return ReadFile(fs::path(KOVELO_SETTINGS_DATA) / name);
}

// A fresh folder per test, removed afterwards.
class TemporaryFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the created folder's path.
        std::string pattern = (fs::temp_directory_path() / "kovelo-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }

    void TearDown() override
    {
        // Tests make folders read-only, and remove_all cannot delete entries inside them. So the
        // owner's rights are given back to the top folder first, which lets the iteration enter
        // it, and then to each subfolder as it is reached.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_directory())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    fs::path folder;
};

class ParameterStoreTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        // The store's state is static and shared by all tests, so it is reset both before and
        // after each test.
        ParameterStore::Reset();
        path = folder / "Kovelo.xml";
    }

    void TearDown() override
    {
        ParameterStore::Reset();
        TemporaryFolderTest::TearDown();
    }

    void LoadFile(const std::string& bytes)
    {
        WriteFile(path, bytes);
        // Load returns std::nullopt on success and the error message otherwise.
        ASSERT_EQ(ParameterStore::Load(path.string()), std::nullopt);
    }

    fs::path path;
};

TEST_F(ParameterStoreTest, FirstStartWritesSkeletonAndAnswersDefaults)
{
    // A missing file is not an error: Load writes the skeleton and reports success.
    EXPECT_EQ(ParameterStore::Load(path.string()), std::nullopt);

    EXPECT_EQ(ReadFile(path), "<Settings>\n  <Parameters>\n  </Parameters>\n</Settings>\n");
    EXPECT_EQ(ParameterStore::GetInt("MainWinX", 33), 33);
    // Writing the skeleton does not count as a change.
    EXPECT_FALSE(ParameterStore::IsModified());
}

TEST_F(ParameterStoreTest, SavedFileListsParametersInTheOrderFirstSet)
{
    ParameterStore::Load(path.string());
    ParameterStore::SetInt("MainWinX", 1);
    ParameterStore::SetInt("MainWinY", 80);
    ParameterStore::SetInt("MainWinCX", 900);
    ParameterStore::SetInt("MainWinCY", 640);
    // Setting MainWinX a second time changes its value but keeps it first, where it was first set.
    ParameterStore::SetInt("MainWinX", 120);

    EXPECT_TRUE(ParameterStore::IsModified());
    ASSERT_TRUE(ParameterStore::Save());
    EXPECT_EQ(ReadFile(path), "<Settings>\n"
                              "  <Parameters>\n"
                              "    <MainWinX type=\"int\">120</MainWinX>\n"
                              "    <MainWinY type=\"int\">80</MainWinY>\n"
                              "    <MainWinCX type=\"int\">900</MainWinCX>\n"
                              "    <MainWinCY type=\"int\">640</MainWinCY>\n"
                              "  </Parameters>\n"
                              "</Settings>\n");
    // Only the target remains; no temporary file is left behind.
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"Kovelo.xml"});
}

TEST_F(ParameterStoreTest, StoringTheHeldValuesLeavesTheStoreUnmodified)
{
    LoadFile(SettingsFile(IntLine("MainWinX", 120) + IntLine("MainWinCY", -640)));

    // Setting the value just read, including a negative one, is not a change.
    ParameterStore::SetInt("MainWinX", ParameterStore::GetInt("MainWinX", 0));
    ParameterStore::SetInt("MainWinCY", ParameterStore::GetInt("MainWinCY", 0));

    EXPECT_EQ(ParameterStore::GetInt("MainWinX", 0), 120);
    EXPECT_EQ(ParameterStore::GetInt("MainWinCY", 0), -640);
    EXPECT_FALSE(ParameterStore::IsModified());
}

TEST_F(ParameterStoreTest, UnreadableFileIsReportedAndNeverReplaced)
{
    struct Case { std::string label; std::string content; std::string message; };
    const std::string tooDeep = "XML parse error at row 0, col 0 => Elements nested deeper than 64 levels";
    // Rows count from 1, and columns count from 1 as well: the < of </Wrong> follows two spaces,
    // so it is col 3. CR LF counts as one line end, like LF, so it gives row 3. A lone CR also
    // ends a line, so the double CR gives row 4.
    const Case cases[] = {
        {"unclosed", "<Settings>", "XML parse error at row 0, col 0 => Error reading Element value."},
        {"empty", "", "XML parse error at row 0, col 0 => Error document empty."},
        {"wrong end tag", "<Settings>\n  <Parameters>\n  </Wrong>\n</Settings>\n",
         "XML parse error at row 3, col 3 => Error reading end tag."},
        {"wrong end tag, CR LF", "<Settings>\r\n  <Parameters>\r\n  </Wrong>\r\n</Settings>\r\n",
         "XML parse error at row 3, col 3 => Error reading end tag."},
        {"wrong end tag, CR", "<Settings>\r  <Parameters>\r\r  </Wrong>\r</Settings>\r",
         "XML parse error at row 4, col 3 => Error reading end tag."},
        {"ends inside a UTF-8 sequence", DataFile("tinyxml-overread-min.xml"),
         "XML parse error at row 0, col 0 => Error reading Element value."},
        {"40000 levels", "<Settings>" + Repeat("<a>", 40000), tooDeep},
        {"65 levels", Repeat("<a>", 65) + Repeat("</a>", 65), tooDeep},
        {"end tags hidden by broken UTF-8", "\xEF\xBB\xBF<Settings>" + Repeat("<a>\xC3</a>", 70) + "</Settings>",
         tooDeep},
        {"larger than 1 MiB", SettingsWith(std::string(1 << 20, ' ')),
         "XML parse error at row 0, col 0 => File larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ParameterStore::Reset();
        WriteFile(path, c.content);

        EXPECT_EQ(ParameterStore::Load(path.string()), c.message);
        // After a failed load the store acts as if nothing were loaded: the set is ignored, the
        // get answers its default, nothing is modified and Save refuses.
        ParameterStore::SetInt("MainWinX", 5);
        EXPECT_EQ(ParameterStore::GetInt("MainWinX", 7), 7);
        EXPECT_FALSE(ParameterStore::IsModified());
        EXPECT_FALSE(ParameterStore::Save());
        EXPECT_EQ(ReadFile(path), c.content);
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"Kovelo.xml"});
    }
}

// Markup that looks deep, and line ends and NULs as TinyXML's own file loading treats them.
TEST_F(ParameterStoreTest, ShallowFileLoadsWhateverItsMarkup)
{
    struct Case { std::string label; std::string content; };
    const Case cases[] = {
        {"64 levels", SettingsWith(Repeat("<a>", 63) + Repeat("</a>", 63))},
        {"empty elements", SettingsWith(Repeat("<a/>", 100) + Repeat("<b x=\"/\" />", 100))},
        {"siblings", SettingsWith(Repeat("<a>t</a >", 100))},
        {"comment", SettingsWith("<!--" + Repeat("<a>", 100) + "-->")},
        {"CDATA", SettingsWith("<c><![CDATA[" + Repeat("<a>", 100) + "]]></c>")},
        {"attribute values", SettingsWith("<c v='" + Repeat("<a>", 100) + "' w=\">\"/>")},
        {"declaration and DOCTYPE", "<?xml version=\"1.0\" ?>\n<!DOCTYPE s>\n" + SettingsWith("")},
        {"CR LF", "<Settings>\r\n<Parameters>\r\n<MainWinX>5</MainWinX>\r\n</Parameters>\r\n</Settings>\r\n"},
        {"text after a NUL", SettingsWith("") + std::string(1, '\0') + Repeat("<a>", 100)},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + SettingsWith("<c>\xC3\xA9</c>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ParameterStore::Reset();
        LoadFile(c.content);
        EXPECT_EQ(ParameterStore::GetInt("MainWinX", -1), 5);
    }
}

// A settings file that is not a readable regular file is reported the way TinyXML reports a file
// it cannot open, and left as it is.
TEST_F(ParameterStoreTest, FileThatCannotBeOpenedIsReportedAndNeverReplaced)
{
    // make builds the unusual object at the path, and type is what must still be there afterwards.
    struct Case { std::string label; std::function<void(const fs::path&)> make; fs::file_type type; };
    const Case cases[] = {
        {"no permission",
         [](const fs::path& target) {
             WriteFile(target, SettingsFile(IntLine("MainWinX", 1)));
             // With no permissions only root could read the file, which is why the load runs as a
             // normal user.
             fs::permissions(target, fs::perms::none);
         },
         fs::file_type::regular},
        {"folder",
         [](const fs::path& target) {
             fs::create_directory(target);
             WriteFile(target / "keep", "x");
         },
         fs::file_type::directory},
        {"FIFO", [](const fs::path& target) { ASSERT_EQ(mkfifo(target.c_str(), 0600), 0); }, fs::file_type::fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(path);
        c.make(path);
        ASSERT_TRUE(HandToNormalUser(folder));

        // 1: wrong message, 2: saved.
        const int failed = RunAsNormalUser([this] {
            ParameterStore::Reset();
            if (ParameterStore::Load(path.string()) != "XML parse error at row 0, col 0 => Failed to open file")
                return 1;
            ParameterStore::SetInt("MainWinX", 5);
            return ParameterStore::Save() ? 2 : 0;
        });
        EXPECT_EQ(failed, 0);
        // symlink_status checks the path itself without following links, so a replaced object
        // would show as a different type.
        EXPECT_EQ(fs::symlink_status(path).type(), c.type);
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"Kovelo.xml"});
        if (c.type == fs::file_type::regular) {
            // The file's content can only be compared when it is a regular file.
            EXPECT_EQ(ReadFile(path), SettingsFile(IntLine("MainWinX", 1)));
        }
    }
}

TEST_F(ParameterStoreTest, FileThatCannotBeCreatedIsReportedWithoutPosition)
{
    // The parent folder does not exist, so Load can neither read nor create the file.
    fs::path missing = folder / "gone" / "Kovelo.xml";

    EXPECT_EQ(ParameterStore::Load(missing.string()), "XML parse error at row 0, col 0 => Failed to open file");
    EXPECT_EQ(ParameterStore::GetInt("MainWinX", 7), 7);
    EXPECT_FALSE(ParameterStore::Save());
    // The failed load does not create the missing folder.
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

TEST_F(ParameterStoreTest, StoreWithoutLoadAnswersDefaultsAndNeverSaves)
{
    // Without a Load the set has nowhere to go and is dropped.
    ParameterStore::SetInt("MainWinX", 5);

    EXPECT_EQ(ParameterStore::GetInt("MainWinX", 7), 7);
    EXPECT_FALSE(ParameterStore::IsModified());
    EXPECT_FALSE(ParameterStore::Save());
}

TEST_F(ParameterStoreTest, TextIsReadLikeAtoi)
{
    struct Case { std::string text; int value; };
    // Leading spaces are skipped, trailing text is ignored, and a sign followed by a space gives
    // 0. A value out of range is clamped, as 99999999999 gives INT_MAX.
    const Case cases[] = {
        {" 42", 42}, {"-5", -5}, {"abc", 0}, {"12ab", 12}, {"+7", 7}, {"- 3", 0},
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    };
    ParameterStore::Load(path.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // SetNode stores raw text with a type, so GetInt can be fed text that SetInt would never
        // write.
        ParameterStore::SetNode("Value", "int", c.text);
        EXPECT_EQ(ParameterStore::GetInt("Value", 77), c.value);
    }
}

// Existing elements of Parameters: what a get reads, and what a set leaves in the file.
TEST_F(ParameterStoreTest, SetUpdatesTheFirstElementOfThatNameInPlace)
{
    struct Case {
        std::string label;
        std::string parameters;   // lines inside Parameters as loaded
        int read;                 // GetInt("MainWinX", -1) before the set
        bool modified;            // after SetInt("MainWinX", 120)
        std::string saved;        // lines inside Parameters after the set
    };
    // When an element holds no text, the get answers the default and the set adds the text. Only
    // the first element of a duplicate name is read and changed. A type attribute of any kind, or
    // none, is kept as loaded. When the first child is a comment or an element, the get answers
    // the default and the set changes nothing.
    const Case cases[] = {
        {"element without text", "    <MainWinX type=\"int\" />\n", -1, true,
         IntLine("MainWinX", 120)},
        {"duplicate names", IntLine("MainWinX", 1) + IntLine("MainWinX", 2), 1, true,
         IntLine("MainWinX", 120) + IntLine("MainWinX", 2)},
        {"type text", "    <MainWinX type=\"text\">5</MainWinX>\n", 5, true,
         "    <MainWinX type=\"text\">120</MainWinX>\n"},
        {"no type", "    <MainWinX>5</MainWinX>\n", 5, true, "    <MainWinX>120</MainWinX>\n"},
        {"comment before the text", "    <MainWinX type=\"int\">\n      <!-- x -->\n      5\n    </MainWinX>\n",
         -1, false, "    <MainWinX type=\"int\">\n      <!-- x -->\n      5\n    </MainWinX>\n"},
        {"element before the text", "    <MainWinX type=\"int\">\n      <Old />\n      5\n    </MainWinX>\n",
         -1, false, "    <MainWinX type=\"int\">\n      <Old />\n      5\n    </MainWinX>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ParameterStore::Reset();
        LoadFile(SettingsFile(c.parameters));

        EXPECT_EQ(ParameterStore::GetInt("MainWinX", -1), c.read);
        ParameterStore::SetInt("MainWinX", 120);
        EXPECT_EQ(ParameterStore::IsModified(), c.modified);
        EXPECT_EQ(ParameterStore::GetInt("MainWinX", -1), c.modified ? 120 : -1);
        ASSERT_TRUE(ParameterStore::Save());
        EXPECT_EQ(ReadFile(path), SettingsFile(c.saved));
    }
}

TEST_F(ParameterStoreTest, UnrelatedNodesSurviveASave)
{
    // Save prints the whole document again with TinyXML's layout. It indents by level, writes
    // empty elements as <Inner />, puts mixed text on its own line, and quotes an attribute
    // holding a double quote with single quotes. The declaration, comments, other elements and a
    // second top-level element all survive, and the new parameter goes after the existing one.
    LoadFile("<?xml version=\"1.0\" ?>\n"
             "<!-- top -->\n"
             "<Settings>\n"
             "<Other a=\"x&quot;y\" b=\"2\"><Inner></Inner>t<!--c--></Other>\n"
             "<Parameters><!-- inside --><MainWinX type=\"int\">1</MainWinX></Parameters>\n"
             "</Settings>\n"
             "<Trailer/>\n");
    ParameterStore::SetInt("MainWinY", 80);
    ASSERT_TRUE(ParameterStore::Save());

    EXPECT_EQ(ReadFile(path), "<?xml version=\"1.0\" ?>\n"
                              "<!-- top -->\n"
                              "<Settings>\n"
                              "  <Other a='x&quot;y' b=\"2\">\n"
                              "    <Inner />\n"
                              "    t\n"
                              "    <!--c-->\n"
                              "  </Other>\n"
                              "  <Parameters>\n"
                              "    <!-- inside -->\n"
                              "    <MainWinX type=\"int\">1</MainWinX>\n"
                              "    <MainWinY type=\"int\">80</MainWinY>\n"
                              "  </Parameters>\n"
                              "</Settings>\n"
                              "<Trailer />\n");
}

TEST_F(ParameterStoreTest, ByteOrderMarkIsWrittenBackOnlyWhenLoaded)
{
    const std::string mark = "\xEF\xBB\xBF";
    for (const std::string& start : {mark, std::string()}) {
        // The trace is 3 for the pass with the mark and 0 for the pass without it.
        SCOPED_TRACE(start.size());
        ParameterStore::Reset();
        LoadFile(start + SettingsFile(""));
        ParameterStore::SetInt("MainWinX", 120);
        ASSERT_TRUE(ParameterStore::Save());

        EXPECT_EQ(ReadFile(path), start + SettingsFile(IntLine("MainWinX", 120)));
    }
}

TEST_F(ParameterStoreTest, SetCreatesMissingSettingsElementsAndKeepsTheRest)
{
    struct Case { std::string loaded; std::string saved; };
    const std::string parameters = "  <Parameters>\n" + IntLine("MainWinX", 120) + "  </Parameters>\n";
    // With no Settings root, a new Settings element is added after the existing top-level nodes. A
    // Settings element without Parameters gets Parameters after its other children.
    const Case cases[] = {
        {"<?xml version=\"1.0\" ?>\n<Other a=\"1\" />\n",
         "<?xml version=\"1.0\" ?>\n<Other a=\"1\" />\n<Settings>\n" + parameters + "</Settings>\n"},
        {"<Settings>\n  <Window />\n</Settings>\n",
         "<Settings>\n  <Window />\n" + parameters + "</Settings>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded);
        ParameterStore::Reset();
        LoadFile(c.loaded);

        EXPECT_EQ(ParameterStore::GetInt("MainWinX", -1), -1);
        ParameterStore::SetInt("MainWinX", 120);
        EXPECT_TRUE(ParameterStore::IsModified());
        EXPECT_EQ(ParameterStore::GetInt("MainWinX", -1), 120);
        ASSERT_TRUE(ParameterStore::Save());
        EXPECT_EQ(ReadFile(path), c.saved);
    }
}

// Hand-edited files with broken UTF-8 that TinyXML misreads: each save either keeps the value set
// or leaves the file as it was.
TEST_F(ParameterStoreTest, SaveNeverLosesOrCorruptsTheValues)
{
    const char* const files[] = {"decl-swallows-parameters.xml", "value-changed-by-save-and-reload.xml",
                                 "saved-file-does-not-load-again.xml", "grows-4-bytes-per-save.xml"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        WriteFile(path, DataFile(file));
        std::vector<std::size_t> sizes;
        // Three saves in a row, each followed by a reload. When a save succeeded, the reloaded
        // value must be the one set; when it was refused, the file must be unchanged.
        for (int value : {101, 102, 103}) {
            SCOPED_TRACE(value);
            const std::string before = ReadFile(path);
            ParameterStore::Reset();
            ParameterStore::Load(path.string());
            ParameterStore::SetInt("MainWinX", value);
            const bool saved = ParameterStore::Save();
            ParameterStore::Reset();
            ParameterStore::Load(path.string());

            const std::string after = ReadFile(path);
            if (saved) {
                EXPECT_EQ(ParameterStore::GetInt("MainWinX", -1), value);
            } else {
                EXPECT_EQ(after, before);
            }
            // Searching again from just past the first <Settings must find nothing, so the file
            // holds at most one.
            EXPECT_EQ(after.find("<Settings", after.find("<Settings") + 1), std::string::npos);
            EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"Kovelo.xml"});
            sizes.push_back(after.size());
        }
        // The second and third saves must give the same size, so the file stops growing once
        // saved.
        EXPECT_EQ(sizes[1], sizes[2]);
    }
}

TEST_F(ParameterStoreTest, SaveThatWouldNotReadBackLeavesTheFile)
{
    // None of these is a valid XML element name (a space, a leading digit, a <), so the saved file
    // would not load again and Save refuses.
    for (const char* name : {"Main Win", "1st", "a<b"}) {
        SCOPED_TRACE(name);
        ParameterStore::Reset();
        LoadFile(SettingsFile(IntLine("MainWinX", 1)));
        ParameterStore::SetInt(name, 5);

        EXPECT_FALSE(ParameterStore::Save());
        EXPECT_EQ(ReadFile(path), SettingsFile(IntLine("MainWinX", 1)));
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"Kovelo.xml"});
    }
}

TEST_F(ParameterStoreTest, SaveKeepsTheFilePermissions)
{
    LoadFile(SettingsFile(""));
    // The mode is set to 0640 after the load, so the save must copy it onto the file it writes
    // rather than use a default mode.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ParameterStore::SetInt("MainWinX", 120);
    ASSERT_TRUE(ParameterStore::Save());

    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A save that cannot complete leaves the earlier file as it was and no temporary file.
struct SaveFailure
{
    std::string label;
    std::function<void(const fs::path& folder, const fs::path& target)> breakFolder;
    // Cases that only a normal user fails are run in a child process under that user.
    bool asNormalUser;   // a case of permissions, which root passes
};

// Shows the label in gtest's output for this parameter.
void PrintTo(const SaveFailure& failure, std::ostream* out)
{
    *out << failure.label;
}

class FailedSaveTest : public ParameterStoreTest, public ::testing::WithParamInterface<SaveFailure>
{
};

TEST_P(FailedSaveTest, LeavesTargetAndNoTemporaryFile)
{
    const SaveFailure& failure = GetParam();
    // A subfolder lets breakFolder remove or lock it without touching the fixture folder.
    path = folder / "sub" / "Kovelo.xml";
    fs::create_directory(path.parent_path());
    LoadFile(SettingsFile(IntLine("MainWinX", 1)));
    // The set comes before the folder is broken, so the store is modified and Save really tries to
    // write.
    ParameterStore::SetInt("MainWinX", 120);
    failure.breakFolder(path.parent_path(), path);
    if (failure.asNormalUser) {
        ASSERT_TRUE(HandToNormalUser(folder));
    }

    // Save runs in a child process, and an exit code of 1 means it returned false.
    EXPECT_EQ(RunInChild([] { return ParameterStore::Save() ? 0 : 1; }, failure.asNormalUser), 1);
    // These checks are guarded because some cases remove the file or the whole folder.
    if (fs::is_regular_file(path)) {
        EXPECT_EQ(ReadFile(path), SettingsFile(IntLine("MainWinX", 1)));
    }
    if (fs::exists(path.parent_path())) {
        EXPECT_EQ(FolderEntries(path.parent_path()), std::vector<std::string>{"Kovelo.xml"});
    }
}

// Each case's label becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    ParameterStore, FailedSaveTest,
    ::testing::Values(
        SaveFailure{"FolderVanished",
                    [](const fs::path& sub, const fs::path&) { fs::remove_all(sub); }, false},
        SaveFailure{"TargetIsAFolder",
                    [](const fs::path&, const fs::path& target) {
                        fs::remove(target);
                        fs::create_directory(target);
                        WriteFile(target / "keep", "x");
                    },
                    false},
        SaveFailure{"ReadOnlyFile",
                    [](const fs::path&, const fs::path& target) { fs::permissions(target, fs::perms::owner_read); },
                    true},
        SaveFailure{"ReadOnlyFileInReadOnlyFolder",
                    [](const fs::path& sub, const fs::path& target) {
                        fs::permissions(target, fs::perms::owner_read);
                        // Both the file and its folder are read-only, so the file can be neither
                        // replaced nor rewritten.
                        fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec);
                    },
                    true}),
    [](const ::testing::TestParamInfo<SaveFailure>& info) { return info.param.label; });

// No temporary file can be made beside the file, so it is written in place.
TEST_F(ParameterStoreTest, SaveRewritesAWritableFileInAReadOnlyFolder)
{
    path = folder / "sub" / "Kovelo.xml";
    fs::create_directory(path.parent_path());
    LoadFile(SettingsFile(IntLine("MainWinX", 1)));
    ParameterStore::SetInt("MainWinX", 120);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    // The file is still writable, but its folder is not, so the save has no place to make a
    // temporary file.
    fs::permissions(path.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_TRUE(HandToNormalUser(folder));

    EXPECT_EQ(RunAsNormalUser([] { return ParameterStore::Save() ? 0 : 1; }), 0);
    EXPECT_EQ(ReadFile(path), SettingsFile(IntLine("MainWinX", 120)));
    // Writing in place keeps the 0600 mode, and the folder gains no entry.
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(FolderEntries(path.parent_path()), std::vector<std::string>{"Kovelo.xml"});
}

class SettingsPathTest : public TemporaryFolderTest
{
};

TEST_F(SettingsPathTest, SettingsFileLiesBesideTheExecutable)
{
    struct Case { std::string executable; std::string settings; };
    // An extension such as .exe or .bin is replaced by .xml, and a name without one gets .xml
    // added. The dot in the folder name v1.2 is not taken as an extension.
    const Case cases[] = {
        {"Kovelo.exe", "Kovelo.xml"},
        {"kovelo", "kovelo.xml"},
        {"v1.2/kovelo", "v1.2/kovelo.xml"},
        {"v1.2/kovelo.bin", "v1.2/kovelo.xml"},
    };
    fs::create_directory(folder / "v1.2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(SettingsPath((folder / c.executable).string(), (folder / "config").string()),
                  (folder / c.settings).string());
    }
    // The configuration folder is not created when the executable's folder can be written.
    EXPECT_FALSE(fs::exists(folder / "config"));
}

TEST_F(SettingsPathTest, UnwritableFolderMovesSettingsToTheConfigurationFolder)
{
    fs::path config = folder / "home" / ".config";
    fs::path readOnly = folder / "bin";
    fs::create_directory(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    std::vector<fs::path> executables = {folder / "missing" / "kovelo"};
    // The read-only folder is tested only when access confirms it cannot be written, which is not
    // the case under root.
    if (access(readOnly.c_str(), W_OK) != 0)
        executables.push_back(readOnly / "kovelo");

    for (const fs::path& executable : executables) {
        SCOPED_TRACE(executable);
        EXPECT_EQ(SettingsPath(executable.string(), config.string()), (config / "kovelo.xml").string());
        // SettingsPath creates the configuration folder when it sends the file there.
        EXPECT_TRUE(fs::is_directory(config));
    }
}

TEST_F(SettingsPathTest, InstalledProgramKeepsSettingsInTheConfigurationFolder)
{
    const fs::path config = folder / "home" / ".config";
    const fs::path bin = folder / "usr" / "bin";
    fs::create_directories(bin);
    // The second system folder holds a "." component, so it can only match the executable's folder
    // when the paths are compared after being normalised.
    const std::vector<std::string> systemFolders = {"/usr/local/bin", (folder / "usr" / "." / "bin").string()};
    EXPECT_EQ(SettingsPath((bin / "kovelo").string(), config.string(), systemFolders), (config / "kovelo.xml").string());
    EXPECT_EQ(SettingsPath((folder / "kovelo").string(), config.string(), systemFolders), (folder / "kovelo.xml").string());
}

// Sets or clears an environment variable until the end of the scope.
class ScopedVariable
{
public:
    // The previous value is saved for the destructor, and nullopt records that the variable was
    // unset.
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        const char* saved = std::getenv(name);
        m_saved = saved ? std::optional<std::string>(saved) : std::nullopt;
        Set(value);
    }
    ~ScopedVariable() { Set(m_saved ? m_saved->c_str() : nullptr); }

    void Set(const char* value)
    {
        // A null value unsets the variable instead of setting it to an empty string.
        if (value)
            setenv(m_name, value, 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_saved;
};

TEST(UserConfigHomeTest, FollowsXdgConfigHomeWhenAbsolute)
{
    struct Case { const char* configured; std::string expected; };
    // Only an absolute XDG_CONFIG_HOME is used. A relative, empty or unset value falls back to
    // HOME with /.config appended.
    const Case cases[] = {
        {"/etc/xdg-test", "/etc/xdg-test"},
        {"relative/config", "/home/tester/.config"},
        {"", "/home/tester/.config"},
        {nullptr, "/home/tester/.config"},
    };
    ScopedVariable home("HOME", "/home/tester");
    ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured ? c.configured : "unset");
        config.Set(c.configured);
        EXPECT_EQ(UserConfigHome(), c.expected);
    }
}

} // namespace
