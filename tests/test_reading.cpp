// SPDX-License-Identifier: GPL-2.0-or-later
#include "reading/ReadingPlace.h"
#include "support/TempIssue.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vellora;
using vellora::test::TempIssue;

namespace {

QDateTime at(int minute) {
    return QDateTime(QDate(2026, 12, 14), QTime(20, minute), Qt::UTC);
}

} // namespace

// What another machine wrote into a shared folder is merged entry by
// entry, the newest winning; the place survives the reader's own restart.
TEST(ReadingMemory, KeepsThePlaceAndMergesByTheNewestEntry) {
    TempIssue state;
    const QString folder = state.file("vellora");
    {
        reading::ReadingMemory here(folder, "pack-1");
        EXPECT_FALSE(here.current());
        here.record({"a.txt", 80, at(10)});
        here.record({"b.txt", 5, at(11)});
        ASSERT_TRUE(here.save());
    }
    // Another machine, meanwhile: read further in a.txt, later, and c.txt
    // earlier than this one's b.txt.
    reading::ReadingMemory there(folder, "pack-1");
    there.record({"c.txt", 3, at(5)});
    there.record({"A.TXT", 120, at(30)});
    ASSERT_TRUE(there.save());

    reading::ReadingMemory again(folder, "pack-1");
    ASSERT_TRUE(again.current());
    EXPECT_EQ(again.current()->article, "A.TXT");
    EXPECT_EQ(again.current()->line, 120);
    const struct {
        const char* article;
        int line;
    } places[] = {{"a.txt", 120}, {"b.txt", 5}, {"c.txt", 3}};
    for (const auto& p : places) {
        const auto place = again.placeIn(p.article);
        ASSERT_TRUE(place) << p.article;
        EXPECT_EQ(place->line, p.line) << p.article;
    }
    // Another issue knows nothing of it.
    EXPECT_FALSE(reading::ReadingMemory(folder, "pack-2").current());
}

// Bookmarks, newest first; one removed here stays removed when another
// machine's older copy still holds it, and one added there comes in.
TEST(ReadingMemory, BookmarksMergeAndStayRemoved) {
    TempIssue state;
    const QString folder = state.file("vellora");
    {
        reading::ReadingMemory here(folder, "pack-1");
        here.addBookmark({"a.txt", 10, at(1)}, "A – deset");
        here.addBookmark({"b.txt", 20, at(2)}, "B – dvacet");
        ASSERT_TRUE(here.save());
    }
    reading::ReadingMemory there(folder, "pack-1"); // holds both
    reading::ReadingMemory here(folder, "pack-1");
    here.removeBookmark({"a.txt", 10, at(1)}, at(3));
    ASSERT_TRUE(here.save());
    there.addBookmark({"c.txt", 30, at(4)}, "C – třicet");
    ASSERT_TRUE(there.save());

    QStringList names;
    for (const auto& b : reading::ReadingMemory(folder, "pack-1").bookmarks())
        names << b.name;
    EXPECT_EQ(names, (QStringList{"C – třicet", "B – dvacet"}));
}

// A damaged, foreign or unreadable file is set aside, never read as ours
// nor written over; a folder that cannot be written leaves the reader
// without memory, not without its issue.
TEST(ReadingMemory, ADamagedFileIsSetAsideAndAReadOnlyFolderIsNoError) {
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", "{\"current\": {\"article\": "},
        {"another version", R"({"version": 7, "current": {"article": "a.txt", "line": 1}})"},
        {"not an object", "[1, 2, 3]"},
    };
    for (const auto& c : cases) {
        TempIssue state;
        const QString folder = state.file("vellora");
        state.write("vellora/pack-1.json", c.bytes);
        reading::ReadingMemory memory(folder, "pack-1");
        EXPECT_FALSE(memory.current()) << c.what;
        const QStringList aside = QDir(folder).entryList({"pack-1.json.damaged-*"}, QDir::Files);
        EXPECT_EQ(aside.size(), 1) << c.what;
        memory.record({"a.txt", 2, at(1)});
        EXPECT_TRUE(memory.save()) << c.what;
        EXPECT_TRUE(reading::ReadingMemory(folder, "pack-1").current()) << c.what;
    }
    // Root writes into a read-only folder all the same.
    if (::geteuid() != 0) {
        TempIssue state;
        QDir().mkpath(state.file("ro"));
        QFile::setPermissions(state.file("ro"), QFile::ReadOwner | QFile::ExeOwner);
        reading::ReadingMemory memory(state.file("ro/vellora"), "pack-1");
        memory.record({"a.txt", 2, at(1)});
        EXPECT_FALSE(memory.save());
    }
}

// An issue is known by its pack's content: a copy elsewhere is the same
// issue; an editor's folders by their path.
TEST(ReadingMemory, AnIssueIsKnownByItsPack) {
    TempIssue one, copy, other;
    one.write("Engine.pak", QByteArray(3000, 'p'));
    copy.write("ENGINE.PAK", QByteArray(3000, 'p'));
    other.write("Engine.pak", QByteArray(3000, 'q'));
    const QString id = reading::issueIdentity(one.path(), false);
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(reading::issueIdentity(copy.path(), false), id);
    EXPECT_NE(reading::issueIdentity(other.path(), false), id);
    EXPECT_NE(reading::issueIdentity(one.path(), true), reading::issueIdentity(copy.path(), true));
}
