// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/Codepage.h"
#include "config/Ini.h"
#include "config/IssueConfig.h"
#include "config/Numbers.h"
#include "config/Paths.h"
#include "config/ProgramSettings.h"
#include "config/ScreenDefs.h"
#include "config/ShellTarget.h"
#include "config/Text.h"
#include "config/WorkFolder.h"
#include "platform/Files.h"
#include "platform/fake/FakePlatform.h"
#include "platform/linux/LinuxPlatform.h"
#include "support/ScopedEnv.h"
#include "support/TempIssue.h"

#include <QSettings>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vellora;
using vellora::test::TempIssue;

TEST(ProfileValue, ReadsLikeTheProfileReader) {
    const QByteArray ini = "; comment=not a key\r\n"
                           "[Main]\r\n"
                           "Title = \"  Quoted title  \"  \r\n"
                           "Plain=  a , b  \t\r\n"
                           "Single='x'\r\n"
                           "Half=\"open\r\n"
                           "Empty=\r\n"
                           "Title=second wins nothing\r\n"
                           "NoEquals\r\n"
                           "Ctrl=abc\x01\x02\r\n"
                           "[rubrics]\r\n"
                           "1=uvod.txt,rub.gif\r\n"
                           "[Main]\r\n"
                           "Later=only in the second Main\r\n";
    const struct {
        const char* section;
        const char* key;
        QByteArray expected;
    } cases[] = {
        // Quotes dropped; leading blanks inside stay, trailing ones never do.
        {"Main", "Title", "  Quoted title"},
        {"MAIN", "title", "  Quoted title"}, // names without case
        {"Main", "Plain", "a , b"},
        {"Main", "Single", "x"},
        {"Main", "Half", "\"open"},
        {"Main", "Empty", ""},
        {"Main", "NoEquals", ""},
        {"Main", "Ctrl", "abc"},
        {"Main", "Missing", ""},
        {"Rubrics", "1", "uvod.txt,rub.gif"},
        {"Nowhere", "1", ""},
        {"Main", "Later", ""}, // the first section of a name wins
        {"Main", "; comment", ""},
    };
    // profileValue matches sections and keys without regard to letter case, and only the first
    // section of a name and the first occurrence of a key are read. It drops one matching pair of
    // single or double quotes while keeping blanks inside them. Outside quotes, leading and
    // trailing blanks and trailing control characters are cut. A lone quote, as in Half, stays. A
    // line without "=" reads as empty.
    for (const auto& c : cases)
        EXPECT_EQ(config::profileValue(ini, c.section, c.key), c.expected)
            << c.section << "/" << c.key;
}

TEST(ProfileValue, CutsLongValuesAt254Characters) {
    const QByteArray value(300, 'v');
    const QByteArray ini = "[S]\nK=" + value + "\n";
    // A 300-character value is cut to its first 254 characters.
    EXPECT_EQ(config::profileValue(ini, "S", "K"), value.left(254));
    // Blanks that the cut leaves at the end go too.
    const QByteArray spaced = "[S]\nK=" + QByteArray(253, 'v') + "  tail\n";
    // The cut leaves 253 'v' and one blank, and the blank is trimmed, giving 253 characters.
    EXPECT_EQ(config::profileValue(spaced, "S", "K"), QByteArray(253, 'v'));
}

TEST(ProfileIndex, LinesAreWhereTheReaderReads) {
    // A repeated section is not read, nor a repeated key: the editors'
    // reports point at the lines the reader reads.
    const QByteArray ini = "; issue\r\n[Items]\r\n1=a\r\n1=again\r\n[Main]\r\nTitle=t\r\n"
                           "[ITEMS]\r\n2=b\r\n[items]\r\n  3 = c\r\n";
    const config::ProfileIndex index(ini);
    EXPECT_EQ(index.line("Items", "1"), 3);
    EXPECT_EQ(index.line("items", "2"), 0);
    EXPECT_EQ(index.line("Main", "TITLE"), 6);
    // keys lists only the first section's keys, and each key only once.
    EXPECT_EQ(index.keys("Items"), QStringList{"1"});
    EXPECT_EQ(config::profileValue(ini, "Items", "2"), QByteArray());
    EXPECT_EQ(config::profileValue(ini, "Items", "1"), QByteArray("a"));
}

TEST(ListField, CutsAtCommasWithoutTrimming) {
    const struct {
        const char* value;
        int n;
        const char* expected;
    } cases[] = {
        {"a,b,,d", 1, "a"}, {"a,b,,d", 2, "b"}, {"a,b,,d", 3, ""}, {"a,b,,d", 4, "d"},
        {"a,b,,d", 5, ""},  {"x", 1, "x"},      {"x", 2, ""},      {"x", 0, "x"},
        {"1, 2", 2, " 2"},  {"", 1, ""},        {"a,", 2, ""},     {"a,b", -3, "a"},
    };
    // listField returns the n-th comma-separated field, counting from 1, without trimming. A field
    // past the last one is empty, and an n of 0 or below gives the first field.
    for (const auto& c : cases)
        EXPECT_EQ(config::listField(QString::fromLatin1(c.value), c.n),
                  QString::fromLatin1(c.expected))
            << c.value << " field " << c.n;
}

TEST(StrToInt, ConvertsLikeThePlatform) {
    const struct {
        const char* text;
        std::optional<int> expected;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"  42", 42},
        {"+7", 7},
        {"-7", -7},
        {"$FF", 255},
        {"0x1f", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"42 ", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"12a", std::nullopt},
        {"\t5", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    // strToInt accepts leading blanks, a sign, decimal digits, or hexadecimal after "$" or "0x".
    // Anything after the digits, including a trailing blank, gives nothing, as does a leading tab.
    // Hexadecimal keeps 32 bits, so $FFFFFFFF reads as -1, while decimal beyond the int range is
    // refused.
    for (const auto& c : cases)
        EXPECT_EQ(config::strToInt(QString::fromLatin1(c.text)), c.expected) << c.text;
    // numericField reads text that is not a number as 0 and clamps values to plus or minus 1 <<
    // 24, which is 16777216.
    EXPECT_EQ(config::numericField(QStringLiteral("abc")), 0);
    EXPECT_EQ(config::numericField(QStringLiteral("")), 0);
    EXPECT_EQ(config::numericField(QStringLiteral("2147483647")), 1 << 24);
    EXPECT_EQ(config::numericField(QStringLiteral("-2147483648")), -(1 << 24));
}

TEST(Codepage, DecodesCentralEuropeanText) {
    const config::Codepage cp("windows-1250");
    ASSERT_TRUE(cp.isValid());
    // "ěščřžýáíé" in Windows-1250.
    EXPECT_EQ(cp.decode("\xEC\x9A\xE8\xF8\x9E\xFD\xE1\xED\xE9"), QStringLiteral("ěščřžýáíé"));
    EXPECT_EQ(cp.decode("plain"), QStringLiteral("plain"));
    // An encoding name the converter does not know yields an invalid Codepage.
    EXPECT_FALSE(config::Codepage("no-such-codepage").isValid());
}

TEST(ScreenDefs, RubricsAndItemsEndWhereTheReaderStops) {
    TempIssue issue;
    issue.write("Sys/Engine.ini",
                "[Rubrics]\r\n1=a.txt,r.gif,over,klik.wav,DMSAME,20, 100\r\n2=b.txt\r\n"
                "4=never.txt\r\n[Items]\r\n1=10,x,i.gif,,,a.jpg,DMPICFS,b.jpg\r\n2=,1\r\n"
                "3=never\r\n");
    platform::FakePreferences prefs;
    const config::IssueConfig cfg(issue.path(), true, config::Codepage(), prefs);
    // Rubrics are read from 1 upward and stop at the first missing number. The fifth field is the
    // again-sound, and the sixth and seventh give the position; strToInt's acceptance of leading
    // blanks lets " 100" read as 100.
    const auto rubrics = config::readRubrics(cfg);
    ASSERT_EQ(rubrics.size(), 2u); // no rubric 3: the bar ends there
    EXPECT_EQ(rubrics[0].againSound, QStringLiteral("DMSAME"));
    EXPECT_EQ(rubrics[0].topField, QStringLiteral(" 100")); // as written
    EXPECT_EQ(rubrics[0].position(), QPoint(20, 100));
    EXPECT_EQ(rubrics[1].picture, QString());
    // An item whose first field is empty ends the list. For item 1, the second field "x" gives a
    // top of 0.
    const auto items = config::readItems(cfg);
    ASSERT_EQ(items.size(), 1u); // item 2's first field is empty
    EXPECT_EQ(items[0].position(), QPoint(10, 0));
    // The show's list is read from field 6 on, into the command word.
    EXPECT_EQ(items[0].pictures.mid(0, 3), (QStringList{"a.jpg", "DMPICFS", "b.jpg"}));
    // The picture list has a fixed length of 46 entries, however few fields are written.
    EXPECT_EQ(items[0].pictures.size(), 46);
    EXPECT_FALSE(config::readItem(cfg, "2"));
}

TEST(FindInFolder, MatchesLetterCaseAndBackslashes) {
    TempIssue issue;
    issue.write(QStringLiteral("Pictures/Sub/Pozadi.JPG"), "x");
    issue.write(QStringLiteral("Pictures/exact.gif"), "x");
    const QString base = issue.file(QStringLiteral("Pictures"));
    // Each name part matches case-insensitively, and backslashes act as separators. A name that is
    // not found comes back as written under base, here "POZADI.jpg" at the top level.
    EXPECT_EQ(config::findInFolder(base, QStringLiteral("POZADI.jpg")), base + "/POZADI.jpg");
    EXPECT_EQ(config::findInFolder(base, QStringLiteral("sub\\pozadi.jpg")),
              base + "/Sub/Pozadi.JPG");
    EXPECT_EQ(config::findInFolder(base, QStringLiteral("exact.gif")), base + "/exact.gif");
    EXPECT_TRUE(config::fileExists(config::findInFolder(base, QStringLiteral("SUB/POZADI.JPG"))));
}

TEST(FindInFolder, NamesLeavingTheFolderAreMissing) {
    TempIssue issue;
    issue.write(QStringLiteral("secret.txt"), "x");
    issue.write(QStringLiteral("Pictures/Sub/a.gif"), "x");
    const QString base = issue.file(QStringLiteral("Pictures"));
    const struct {
        const char* name;
        bool found;
    } cases[] = {
        {"Sub/../Sub/a.gif", true},      {"./sub/A.GIF", true},
        {"../secret.txt", false},        {"..\\secret.txt", false},
        {"Sub/../../secret.txt", false}, {"Sub\\..\\..\\..\\etc", false},
    };
    // "." and ".." are resolved, and a name that climbs above base gives an empty string rather
    // than a path outside.
    for (const auto& c : cases)
        EXPECT_EQ(config::fileExists(config::findInFolder(base, QString::fromLatin1(c.name))),
                  c.found)
            << c.name;
    EXPECT_TRUE(config::findInFolder(base, QStringLiteral("../secret.txt")).isEmpty());
}

TEST(LiesWithin, FollowsEveryLinkOnDisk) {
    // "c -> b/.." reads as inside, but with "b -> ." it is the folder's
    // parent; names not on disk yet are taken as written.
    test::TempIssue dir;
    const QString folder = dir.file("folder");
    dir.write("folder/a.txt", "a");
    ASSERT_EQ(::symlink(".", qPrintable(folder + "/b")), 0);
    ASSERT_EQ(::symlink("b/..", qPrintable(folder + "/c")), 0);
    ASSERT_EQ(::symlink("b", qPrintable(folder + "/d")), 0);
    ASSERT_EQ(::symlink("../nowhere/x", qPrintable(folder + "/e")), 0);
    ASSERT_EQ(::symlink("c/outside", qPrintable(folder + "/f")), 0);
    const struct {
        const char* path;
        bool inside;
    } cases[] = {
        {"a.txt", true},
        {"b", true},
        {"c", false},
        {"c/x", false},
        {"d", true},
        {"d/a.txt", true},
        {"e", false},
        {"f", false},
        {"new/file", true},
        {"new/../a.txt", true},
        {"new/../../y", false},
        {"b/../a.txt", false},
    };
    // liesWithin resolves every link before judging. b points at the folder itself; c, through
    // b/.., points at its parent; e dangles outside; f goes through c. "b/../a.txt" is therefore
    // the parent's a.txt. Paths not on disk, like "new/...", are judged by their text.
    for (const auto& c : cases)
        EXPECT_EQ(platform::liesWithin(folder + "/" + c.path, folder), c.inside) << c.path;
    // A folder that does not exist contains nothing.
    EXPECT_FALSE(platform::liesWithin(folder + "/a.txt", dir.file("no-such-folder")));
    // Everything lies within the root folder.
    EXPECT_TRUE(platform::liesWithin(folder + "/a.txt", "/"));
}

TEST(NamePart, CutsAtEitherSlashAndTheDriveColon) {
    const struct {
        const char* name;
        const char* part;
    } cases[] = {
        {"a.txt", "a.txt"},   {"C:\\texts\\a.txt", "a.txt"},
        {"C:a.txt", "a.txt"}, {"dir/a.txt", "a.txt"},
        {"dir\\", ""},
    };
    // namePart keeps what follows the last slash, backslash or drive colon; a name ending in a
    // separator gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(config::namePart(QString::fromLatin1(c.name)), QString::fromLatin1(c.part))
            << c.name;
}

TEST(FileLimits, LargerFilesCountAsUnreadable) {
    TempIssue issue;
    issue.write(QStringLiteral("small"), "12345");
    // readFileUpTo returns the bytes only when the size is at most the limit, so 5 bytes pass a
    // limit of 5 but not 4. Missing files and folders give nothing.
    EXPECT_EQ(config::readFileUpTo(issue.file("small"), 5), QByteArray("12345"));
    EXPECT_FALSE(config::readFileUpTo(issue.file("small"), 4));
    EXPECT_FALSE(config::readFileUpTo(issue.file("missing"), 100));
    EXPECT_FALSE(config::readFileUpTo(issue.path(), 100)); // a folder

    // An Engine.ini past its limit reads as empty values.
    issue.write(QStringLiteral("Sys/Engine.ini"),
                "[Main]\r\nTitle=Big\r\n" + QByteArray(config::limits::kIniBytes, ';'));
    platform::FakePreferences prefs;
    config::IssueConfig cfg(issue.path(), true, config::Codepage(), prefs);
    EXPECT_EQ(cfg.ini(QStringLiteral("Main"), QStringLiteral("Title")), QString());
}

TEST(ShellTarget, AddressesAndFilesOfTheIssueOnly) {
    TempIssue issue;
    issue.write(QStringLiteral("Docs/Read Me.pdf"), "x");
    TempIssue outside;
    outside.write(QStringLiteral("other.pdf"), "x");
    QFile::link(outside.file("other.pdf"), issue.file("Docs/link.pdf"));
    const QString docs = QFileInfo(issue.file("Docs/Read Me.pdf")).canonicalFilePath();
    const struct {
        QString target;
        QString url; // empty: refused
    } cases[] = {
        {"http://example.org/a b", "http://example.org/a b"},
        {"HTTPS://example.org/", "https://example.org/"},
        {"ftp://example.org/f", "ftp://example.org/f"},
        {"mailto:editors@example.org", "mailto:editors@example.org"},
        {"www.example.org/x", "http://www.example.org/x"},
        {"docs\\read me.PDF", QUrl::fromLocalFile(docs).toString()},
        {docs, QUrl::fromLocalFile(docs).toString()},
        {"Docs/link.pdf", ""}, // a link out of the issue
        {outside.file("other.pdf"), ""},
        {"../x", ""},
        {"Docs/missing.pdf", ""},
        {"C:\\Windows\\notepad.exe", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"smb://host/share", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const auto url = config::shellTarget(c.target, issue.path());
        EXPECT_EQ(url ? url->toString() : QString(), c.url) << c.target.toStdString();
    }
}

class IssueConfigTest : public ::testing::Test {
protected:
    TempIssue issue;
    platform::FakePreferences prefs;
    // Development mode is the default, so TempDir is the issue folder itself, and text is decoded
    // as windows-1250.
    config::IssueConfig make(bool dev = true) {
        return config::IssueConfig(issue.path(), dev, config::Codepage("windows-1250"), prefs);
    }
};

TEST_F(IssueConfigTest, ReadsEngineIniFromSysAfreshEachTime) {
    // The folder and file names are found in any letter case, and Title's bytes are decoded with
    // the fixture's code page.
    issue.write(QStringLiteral("sys/ENGINE.INI"), "[Main]\r\nTitle=\xC8\xEDslo 1\r\n");
    auto cfg = make();
    EXPECT_EQ(cfg.TempDir(), issue.path());
    EXPECT_EQ(cfg.ini(QStringLiteral("main"), QStringLiteral("TITLE")), QStringLiteral("Číslo 1"));
    // Each call reads the file again, so the rewritten value shows up without building a new
    // config.
    issue.write(QStringLiteral("sys/ENGINE.INI"), "[Main]\r\nTitle=Changed\r\n");
    EXPECT_EQ(cfg.ini(QStringLiteral("Main"), QStringLiteral("Title")), QStringLiteral("Changed"));
    // "Changed" has no second comma field, and Other.ini does not exist, so both read empty.
    EXPECT_EQ(cfg.iniParam(QStringLiteral("Main"), QStringLiteral("Title"), 2), QString());
    EXPECT_EQ(cfg.ReadIniFile(QStringLiteral("Other.ini"), QStringLiteral("Main"),
                              QStringLiteral("Title")),
              QString());
}

TEST_F(IssueConfigTest, StoredPreferencesFallBackToTheDefault) {
    auto cfg = make();
    // ReadSRD returns the default until WriteSRD stores a value in the preferences.
    EXPECT_EQ(cfg.ReadSRD(QStringLiteral("PlayMusic"), QStringLiteral("1")), QStringLiteral("1"));
    cfg.WriteSRD(QStringLiteral("PlayMusic"), QStringLiteral("0"));
    EXPECT_EQ(cfg.ReadSRD(QStringLiteral("PlayMusic"), QStringLiteral("1")), QStringLiteral("0"));
}

TEST(SettingsPreferences, StoresStringsUnderTheReadersKey) {
    QTemporaryDir home;
    // Redirects native user-scope settings into a temporary folder, so the test writes nowhere
    // else. The file then appears under the organisation and application names the store uses.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    platform::SettingsPreferences store;
    EXPECT_EQ(store.read(QStringLiteral("Music")), std::nullopt);
    store.write(QStringLiteral("Music"), QStringLiteral("CD"));
    EXPECT_EQ(store.read(QStringLiteral("Music")), QStringLiteral("CD"));
    EXPECT_TRUE(QFile::exists(home.path() + "/Mossbridge/RuzoRav Uzerov.conf"));
}

// The on-line state lives in a module loaded on the first question; the
// reader asks it before web links and letters.
TEST(LinuxNetwork, AsksItsModuleAndCountsUnknownAsOnLine) {
    // moduleFunction looks up the named symbol in the module. With no module at all, LinuxNetwork
    // reports being connected.
    EXPECT_TRUE(platform::moduleFunction<bool (*)()>(QStringLiteral(VELLORA_NETWORK_MODULE),
                                                     "vellora_network_connected"));
    EXPECT_TRUE(
        platform::LinuxNetwork(QStringLiteral("/nonexistent/vellora-network.so")).connected());
}

TEST(ProgramSettings, EnvironmentOverridesTheFile) {
    test::ScopedEnv env;
    QTemporaryDir dir;
    const QString file = dir.path() + "/vellora.ini";
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue("CodePage", "iso-8859-2");
    }
    env.set("VELLORA_SETTINGS", file.toLocal8Bit());
    env.unset("VELLORA_CODEPAGE");
    // The code page comes from VELLORA_CODEPAGE first, then from the file named by
    // VELLORA_SETTINGS, then defaults to windows-1250. problem() stays empty while the chosen name
    // is valid.
    EXPECT_EQ(config::ProgramSettings::load().codePage, QStringLiteral("iso-8859-2"));
    env.set("VELLORA_CODEPAGE", "windows-1252");
    EXPECT_EQ(config::ProgramSettings::load().codePage, QStringLiteral("windows-1252"));
    env.unset("VELLORA_CODEPAGE");
    env.set("VELLORA_SETTINGS", (dir.path() + "/missing.ini").toLocal8Bit());
    EXPECT_EQ(config::ProgramSettings::load().codePage, QStringLiteral("windows-1250"));
    EXPECT_EQ(config::ProgramSettings::load().problem(), QString());

    // A code page iconv does not know is refused, naming where it came from.
    env.set("VELLORA_CODEPAGE", "bogus");
    const QString problem = config::ProgramSettings::load().problem();
    EXPECT_TRUE(problem.contains("\"bogus\"")) << problem.toStdString();
    EXPECT_TRUE(problem.contains("VELLORA_CODEPAGE")) << problem.toStdString();
    env.unset("VELLORA_CODEPAGE");
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue("CodePage", "nonsense-99");
    }
    env.set("VELLORA_SETTINGS", file.toLocal8Bit());
    // A bad name taken from the file is reported with the file's path.
    EXPECT_TRUE(config::ProgramSettings::load().problem().contains(file));
}

TEST(WorkFolder, NormalModeIsPrivatePerUser) {
    test::ScopedEnv env;
    QTemporaryDir runtime;
    env.set("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // The work folder sits under XDG_RUNTIME_DIR. If that folder does not exist, the path falls
    // back to a folder named with the user id.
    EXPECT_EQ(config::normalWorkFolder(), runtime.path() + "/vellora/Engine.tmp");
    env.set("XDG_RUNTIME_DIR", "/no/such/folder");
    EXPECT_TRUE(config::normalWorkFolder().endsWith(
        QStringLiteral("/vellora-%1/Engine.tmp").arg(::getuid())));

    env.set("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QString work = config::normalWorkFolder();
    // prepareWorkFolder returns an empty string on success. It creates the vellora folder with
    // mode 0700.
    EXPECT_EQ(config::prepareWorkFolder(work), QString());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(runtime.path() + "/vellora").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(ReaderLock, OneReaderPerUser) {
    QTemporaryDir runtime;
    const QString work = runtime.path() + "/vellora/Engine.tmp";
    {
        config::ReaderLock first, second;
        // Only one holder at a time. The first acquire does not create the work folder either,
        // since it is still absent after both attempts.
        EXPECT_TRUE(first.acquire(work));
        EXPECT_FALSE(second.acquire(work));
        EXPECT_FALSE(QFileInfo::exists(work)); // the second touched nothing
    }
    // Taken again once the first reader has ended.
    config::ReaderLock next;
    // Destroying the first lock frees it for the next reader.
    EXPECT_TRUE(next.acquire(work));
}

TEST(WorkFolder, RefusesSymbolicLinks) {
    QTemporaryDir base, elsewhere;
    // The working folder itself a link, and its parent a link.
    QDir().mkpath(base.path() + "/a");
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.path() + "/a/Engine.tmp"));
    // Each refusal comes back as non-empty problem text: the folder itself a link, a linked
    // parent, and a plain file in the path.
    EXPECT_NE(config::prepareWorkFolder(base.path() + "/a/Engine.tmp"), QString());
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.path() + "/b"));
    EXPECT_NE(config::prepareWorkFolder(base.path() + "/b/Engine.tmp"), QString());
    // A plain file where the folder should be.
    QFile f(base.path() + "/a/file");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_NE(config::prepareWorkFolder(base.path() + "/a/file/Engine.tmp"), QString());
}

TEST(WorkFolder, DevelopmentModeIsTheIssueFolder) {
    TempIssue issue;
    platform::FakePreferences prefs;
    config::IssueConfig dev(issue.path(), true, config::Codepage(), prefs);
    config::IssueConfig normal(issue.path(), false, config::Codepage(), prefs);
    EXPECT_EQ(dev.TempDir(), issue.path());
    // Normal mode works in a separate folder ending in Engine.tmp instead of the issue folder.
    EXPECT_TRUE(normal.TempDir().endsWith(QStringLiteral("/Engine.tmp")));
}

// Nothing unpacked stays behind, whatever its name, depth or mode.
TEST(DelDirTree, RemovesTheWholeTree) {
    TempIssue issue;
    const QString work = issue.file("Engine.tmp");
    for (const char* name : {"Sys/Engine.ini", "Texts/a.txt", "Texts/.skryte/b.txt", ".hidden",
                             "Sounds/zvuky/hluboko/c.wav", "Texts/tajne.txt", "Pictures/ro/d.bmp"})
        issue.write(QStringLiteral("Engine.tmp/%1").arg(QString::fromLatin1(name)), "x");
    QFile::setPermissions(issue.file("Engine.tmp/Texts/tajne.txt"), QFile::ReadOwner);
    QFile::setPermissions(issue.file("Engine.tmp/Pictures/ro"),
                          QFile::ReadOwner | QFile::ExeOwner);
    // Hidden names, deep nesting, a read-only file and a folder without write permission are all
    // removed.
    config::DelDirTree(work);
    EXPECT_FALSE(QFileInfo::exists(work));

    config::DelDirTree(issue.file("no-such-folder")); // nothing happens
}

TEST(DelDirTree, NeverFollowsSymbolicLinks) {
    TempIssue issue, outside;
    outside.write("precious.txt", "x");
    outside.write("dir/precious.txt", "x");
    issue.write("Engine.tmp/Sys/a.txt", "x");
    ASSERT_TRUE(QFile::link(outside.path(), issue.file("Engine.tmp/Sys/link")));
    ASSERT_TRUE(QFile::link(outside.file("dir"), issue.file("Engine.tmp/dirlink")));
    ASSERT_TRUE(QFile::link(outside.file("precious.txt"), issue.file("Engine.tmp/filelink")));
    // Links inside the tree are removed without following them, so their targets, both file and
    // folder, survive.
    config::DelDirTree(issue.file("Engine.tmp"));
    EXPECT_FALSE(QFileInfo::exists(issue.file("Engine.tmp")));
    EXPECT_TRUE(QFileInfo::exists(outside.file("precious.txt")));
    EXPECT_TRUE(QFileInfo::exists(outside.file("dir/precious.txt")));

    // The working folder itself a link: nothing is deleted through it.
    ASSERT_TRUE(QFile::link(outside.path(), issue.file("Engine.tmp")));
    // When the working folder is itself a link, the folder it points to keeps its contents.
    config::DelDirTree(issue.file("Engine.tmp"));
    EXPECT_TRUE(QFileInfo::exists(outside.file("precious.txt")));
}
