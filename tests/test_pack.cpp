// SPDX-License-Identifier: GPL-2.0-or-later
// The data pack and the archive installer on real archives made with rar.
#include "pack/Unpacker.h"
#include "pack/Windows.h"
#include "platform/GuiWait.h"
#include "platform/fake/FakePlatform.h"
#include "platform/linux/HelperArchive.h"
#include "support/FakeServices.h"
#include "support/Packed.h"
#include "support/ScopedEnv.h"
#include "support/TempIssue.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vellora;
using vellora::test::Packed;
using vellora::test::TempIssue;

namespace {

const QByteArray kPassword = "heslo-testu";

// The progress list as lines of text, a check mark written as " [x]".
struct Lines : pack::ProgressList {
    QStringList lines;
    bool closed = false;
    void addLine(const QString& t) override { lines << t; }
    void replaceLast(const QString& t, bool checked) override {
        lines.last() = t + (checked ? " [x]" : "");
    }
    void appendToLast(const QString& t) override { lines.last() += t; }
    void closeWindow() override { closed = true; }
};

struct Dialog : pack::ArchiveDialog {
    int shownAgain = 0;
    void open(const QString&, const QString&) override {}
    void showAgain() override { ++shownAgain; }
};

struct Install {
    explicit Install(QByteArray password = kPassword) : password(std::move(password)) {
        unpacker.setProgressList(&progress);
        unpacker.setDialog(&dialog);
    }
    QByteArray password;
    platform::FakePlatform fake;
    platform::HelperArchive rar;
    Lines progress;
    Dialog dialog;
    pack::Unpacker unpacker{rar, fake.dialogs, fake.shell, fake.desktop, password};
    std::vector<int> gauge;
    bool startUp(const QString& pack, const QString& target) {
        return unpacker.ExtractArchive(pack, target, [this](int p) { gauge.push_back(p); });
    }
};

QByteArray content(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(DataPack, UnpacksEveryEntryWithThePasswordAndFillsTheGauge) {
    Packed p;
    const QString pack = p.make("Engine.pak",
                                {{"Sys/Engine.ini", "[Main]\r\n"},
                                 {"Texts/uvod.txt", QByteArray(3000, 'u')},
                                 {"Pictures/a.bmp", QByteArray(5000, 'p')}},
                                {"-r", "-p" + kPassword});
    Install in;
    const QString work = p.dir.file("work/Engine.tmp");
    ASSERT_TRUE(in.startUp(pack, work));
    EXPECT_EQ(content(work + "/Texts/uvod.txt"), QByteArray(3000, 'u'));
    EXPECT_EQ(content(work + "/Pictures/a.bmp"), QByteArray(5000, 'p'));
    ASSERT_GE(in.gauge.size(), 3u);
    EXPECT_TRUE(std::is_sorted(in.gauge.begin(), in.gauge.end()));
    EXPECT_EQ(in.gauge.back(), 100);
    EXPECT_TRUE(in.fake.dialogs.shown.empty());
}

TEST(DataPack, CzechNamesAndPasswordsWhateverTheReadersLocale) {
    // Names that differ only past their first letter, a capital with a
    // háček, a folder; rar reads them from disk in a UTF-8 locale, and the
    // reader may run in any, C included.
    const std::map<QString, QByteArray> files{{"léto.txt", "summer"},
                                              {"lípa.txt", "linden"},
                                              {"Články.txt", "articles"},
                                              {"Pictures/řeka.jpg", "river"}};
    const QByteArray password = "žluť";
    Packed p;
    QString pack;
    {
        test::ScopedEnv rarLocale;
        rarLocale.set("LC_ALL", "C.UTF-8");
        pack = p.make("Engine.pak", files, {"-r", "-p" + QString::fromUtf8(password)});
    }
    test::ScopedEnv readerLocale;
    readerLocale.set("LC_ALL", "C");
    Install in(password);
    const QString work = p.dir.file("work/Engine.tmp");
    ASSERT_TRUE(in.startUp(pack, work));
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(content(work + "/" + name), bytes) << name.toStdString();
    EXPECT_TRUE(in.fake.dialogs.shown.empty());
}

// A pack made where "\\" separates folders: its names go into the folders
// they name, and a "..\\" climbs out no more than a "../".
TEST(DataPack, BackslashesSeparateFoldersInEntryNames) {
    Packed p;
    const QString pack = p.make("Engine.pak",
                                {{"Sys\\Engine.ini", "[Main]\r\n"},
                                 {"Texts\\uvod.txt", "uvod"},
                                 {"Sounds\\zvuky\\a.wav", "wav"}},
                                {"-p" + kPassword});
    Install in;
    const QString work = p.dir.file("work/Engine.tmp");
    ASSERT_TRUE(in.startUp(pack, work));
    EXPECT_EQ(content(work + "/Texts/uvod.txt"), "uvod");
    EXPECT_EQ(content(work + "/Sounds/zvuky/a.wav"), "wav");
    EXPECT_FALSE(QFileInfo::exists(work + "/Texts\\uvod.txt"));
    EXPECT_TRUE(in.fake.dialogs.shown.empty());

    const QString climbing = p.make("climb.rar", {{"..\\..\\ven.txt", "out"}});
    in.unpacker.extractForReader(climbing, p.dir.file("cil/a/b"));
    EXPECT_FALSE(QFileInfo::exists(p.dir.file("cil/ven.txt")));
    EXPECT_FALSE(QFileInfo::exists(p.dir.file("ven.txt")));
}

// A disk too small for Sys: one message that says so, and nothing of the
// pack stays, no file cut short among it.
TEST(DataPack, AFullDiskStopsTheStartWithOneMessage) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small disk of its own needs root to mount";
    QByteArray noise(200 * 1024, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    Packed p;
    const QString pack = p.make(
        "Engine.pak",
        {{"Sys/Engine.ini", "[Main]\r\n"}, {"Sys/zvuky.dat", noise}, {"Texts/uvod.txt", "uvod"}},
        {"-r", "-p" + kPassword});
    const QString disk = p.dir.file("maly");
    QDir().mkpath(disk);
    ASSERT_EQ(QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk}), 0);
    const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {disk}); });
    Install in;
    EXPECT_FALSE(in.startUp(pack, disk + "/work/Engine.tmp"));
    ASSERT_EQ(in.fake.dialogs.shown.size(), 1u);
    EXPECT_TRUE(in.fake.dialogs.shown[0].text.startsWith(
        QString::fromUtf8("Diskmag nelze spustit: na disku není dost místa")))
        << in.fake.dialogs.shown[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(disk + "/work/Engine.tmp"));
}

TEST(DataPack, AFilePutInByHandEndsTheStartAndTheFolderGoes) {
    Packed p;
    const QString pack = p.make("Engine.pak", {{"Texts/a.txt", "a"}}, {"-p" + kPassword});
    p.dir.write("src-Engine.pak/Texts/b.txt", "intruder");
    p.pack("Engine.pak", p.dir.file("src-Engine.pak"), {"Texts/b.txt"}); // no password
    Install in;
    const QString work = p.dir.file("work/Engine.tmp");
    EXPECT_FALSE(in.startUp(pack, work));
    ASSERT_EQ(in.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(in.fake.dialogs.shown[0].caption, QString::fromUtf8("Nepovolený přístup"));
    EXPECT_EQ(in.fake.dialogs.shown[0].text,
              QString::fromUtf8("Byla zjištěna nepřípustná modifikace souboru Engine.pak\r\n\r\n"
                                "Obnovte původní soubor a spusťte diskmag znovu !"));
    EXPECT_FALSE(QFileInfo::exists(work));
}

TEST(DataPack, ADamagedPackKeepsWhatCameBeforeTheDamage) {
    Packed p;
    const QString pack = p.make("Engine.pak",
                                {{"a.txt", QByteArray(20000, 'a')},
                                 {"b.txt", QByteArray(20000, 'b')},
                                 {"c.txt", QByteArray(20000, 'c')}},
                                {"-p" + kPassword});
    QFile f(pack);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(f.size() / 2);
    f.write(QByteArray(3000, '\x5A'));
    f.close();
    Install in;
    const QString work = p.dir.file("work");
    EXPECT_TRUE(in.startUp(pack, work));
    EXPECT_TRUE(QFileInfo::exists(work + "/a.txt"));
    // The reader starts with it, told that part of the issue is missing.
    ASSERT_EQ(in.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(in.fake.dialogs.shown[0].caption, QString::fromUtf8("Chyba při dekomprimaci"));
    EXPECT_TRUE(in.fake.dialogs.shown[0].text.contains(u"Engine.pak"))
        << in.fake.dialogs.shown[0].text.toStdString();
    EXPECT_EQ(in.gauge.back(), 100);
}

TEST(DataPack, OpenErrorsNameTheArchive) {
    Packed p;
    p.dir.write("plain.rar", "not an archive at all, only text");
    Install in;
    EXPECT_FALSE(in.startUp(p.dir.file("plain.rar"), p.dir.file("work")));
    ASSERT_EQ(in.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(in.fake.dialogs.shown[0].text, QString::fromUtf8("plain.rar není RAR archív"));
    EXPECT_EQ(in.fake.dialogs.shown[0].caption, QString::fromUtf8("Chyba při otevírání archívu"));

    // In the dialog the progress window closes and the dialog comes back.
    in.unpacker.extractForReader(p.dir.file("plain.rar"), p.dir.file("work"));
    EXPECT_TRUE(in.progress.closed);
    EXPECT_EQ(in.dialog.shownAgain, 1);
}

TEST(Installer, ListsEachEntryAndOffersTheProgramItNames) {
    const struct {
        const char* comment;
        bool asked;
    } cases[] = {
        {"RUN=[hra/spust.sh]\r\nA game", true}, {"run=[spust.sh", false}, // no closing bracket
        {"run=[HRA\\Spust.SH]", true},         // letter case and "\" as other systems write them
        {"A game. run=[hra/spust.sh]", false}, // not at the start: a wrong name
        {"run=[../../etc/passwd]", false},      {"", false},
    };
    for (const auto& c : cases) {
        Packed p;
        QString archive =
            p.make("hra.rar", {{"hra/spust.sh", "#!/bin/sh\n"}, {"navod.txt", "n"}}, {"-r"});
        if (*c.comment)
            p.comment(archive, c.comment);
        Install in;
        in.fake.dialogs.setNextAnswer(platform::MsgAnswer::Yes);
        const QString target = p.dir.file("cil");
        in.unpacker.extractForReader(archive, target);
        EXPECT_TRUE(QFileInfo::exists(target + "/hra/spust.sh"));
        EXPECT_EQ(in.progress.lines.size(), 3); // two entries and the closing line
        EXPECT_TRUE(in.progress.lines.value(0).endsWith("......OK [x]")) << c.comment;
        EXPECT_EQ(in.progress.lines.last(), QString::fromUtf8("probíhá zavírání archívu..."));
        ASSERT_EQ(in.fake.dialogs.shown.size(), 1u) << c.comment;
        const auto& box = in.fake.dialogs.shown[0];
        EXPECT_EQ(box.caption, QString::fromUtf8("Dekomprimátor"));
        if (c.asked) {
            EXPECT_EQ(box.text, QString::fromUtf8("Dekomprimace dokončena !\r\n\r\nChcete nyní "
                                                  "spustit soubor spust.sh ?"));
            // The reader steps aside first, so the program comes up in front.
            EXPECT_EQ(in.fake.log.matching("desktop.minimise").size(), 1);
            EXPECT_EQ(in.fake.log.matching("shell.open"),
                      QStringList{"shell.open:" +
                                  QUrl::fromLocalFile(
                                      QFileInfo(target + "/hra/spust.sh").canonicalFilePath())
                                      .toString()});
        } else {
            EXPECT_EQ(box.text, QString::fromUtf8("Dekomprimace dokončena !")) << c.comment;
            EXPECT_TRUE(in.fake.log.matching("shell").isEmpty());
            EXPECT_EQ(in.fake.log.matching("desktop.bringToFront").size(), 1);
        }
        EXPECT_TRUE(in.progress.closed);
    }
}

TEST(Installer, EntriesStayInsideTheTarget) {
    Packed p;
    TempIssue outside;
    p.dir.write("src/f.txt", "x");
    p.dir.write("src/d/x.txt", "through");
    QFile::link("/etc/passwd", p.dir.file("src/link_out"));
    QFile::link("../../../../escape", p.dir.file("src/link_up"));
    QFile::link(outside.path(), p.dir.file("src/dirlink"));
    const QString target = p.dir.file("deep/er/cil");
    const struct {
        const char* what;
        QStringList names, options;
        bool linkOnDisk; // the target holds a link "d" out of it already
        bool firstFine;  // f.txt comes first and is unpacked
    } cases[] = {
        {"a link to an absolute path", {"f.txt", "link_out"}, {"-ol"}, false, true},
        {"a link that climbs out", {"f.txt", "link_up"}, {"-ol"}, false, true},
        {"a link to a folder outside", {"f.txt", "dirlink"}, {"-ol"}, false, true},
        {"a name that climbs out", {"f.txt"}, {"-ap../../escape"}, false, false},
        {"a file written through a link on disk", {"f.txt", "d/x.txt"}, {}, true, true},
    };
    for (const auto& c : cases) {
        QDir(p.dir.file("deep")).removeRecursively();
        QDir(outside.path()).removeRecursively();
        QDir().mkpath(outside.path());
        QFile::remove(p.dir.file("c.rar"));
        const QString archive = p.pack("c.rar", p.dir.file("src"), c.names, c.options);
        if (c.linkOnDisk) {
            QDir().mkpath(target);
            QFile::link(outside.path(), target + "/d");
        }
        Install in;
        in.unpacker.extractForReader(archive, target);
        // Nothing outside the target folder, and no link in it that leads out.
        EXPECT_TRUE(QDir(outside.path()).isEmpty()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(p.dir.file("escape"))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(p.dir.file("deep/escape"))) << c.what;
        for (const char* name : {"link_out", "link_up", "dirlink"})
            EXPECT_FALSE(QFileInfo(target + "/" + name).isSymLink() ||
                         QFileInfo::exists(target + "/" + name))
                << c.what << " made " << name;
        // The refused entry gets the unpacking's error, and the good one
        // before it is there.
        EXPECT_EQ(QFileInfo::exists(target + "/f.txt"), c.firstFine) << c.what;
        EXPECT_TRUE(
            in.progress.lines.join('|').contains(QString::fromUtf8("Soubor nelze vytvořit")))
            << c.what << ": " << in.progress.lines.join('|').toStdString();
    }

    // Hard links inside the archive are no danger: both names are unpacked.
    p.dir.write("hard/a.txt", "same");
    ::link(QFile::encodeName(p.dir.file("hard/a.txt")).constData(),
           QFile::encodeName(p.dir.file("hard/b.txt")).constData());
    const QString hard = p.pack("hard.rar", p.dir.file("hard"), {"a.txt", "b.txt"}, {"-oh"});
    Install in;
    in.unpacker.extractForReader(hard, p.dir.file("hardcil"));
    EXPECT_EQ(content(p.dir.file("hardcil/b.txt")), QByteArray("same"));
}

TEST(Installer, GetRunFileTakesTheNameAsTheCommentWritesIt) {
    const struct {
        const char* comment;
        const char* file;
    } cases[] = {
        {"run=[setup.sh]", "T/setup.sh"},
        {"RUN=[bin/go]rest", "T/bin/go"},
        {"x run=[a]", "T/=[a"}, // from the sixth character, wherever the instruction is
        {"run=[]", ""},
        {"no instruction", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pack::Unpacker::GetRunFile(QString::fromLatin1(c.comment), "T"),
                  QString::fromLatin1(c.file))
            << c.comment;
}

TEST(ArchiveDialog, ChecksItsFieldsThenUnpacks) {
    Packed p;
    const QString archive = p.make("hra.rar", {{"a.txt", "a"}});
    TempIssue issue;
    issue.write("Sys/Engine.ini", "[EventsSounds]\r\ndmDecompClick=rozbalit\r\n");
    Install in;
    test::FakeSound sound(in.fake.log);
    config::IssueConfig cfg(issue.path(), true, config::Codepage(), in.fake.preferences);
    pack::TFrmDekom progress;
    screen::CursorTable cursors;
    pack::TFrmCopy dialog(in.unpacker, progress, cfg, sound, in.fake.dialogs, cursors);
    in.unpacker.setProgressList(&progress);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Dekomprimace souboru"));

    dialog.Txt_Source->clear();
    dialog.Cmd_OKClick();
    dialog.Txt_Source->setText(p.dir.file("missing.rar"));
    dialog.Cmd_OKClick();
    ASSERT_EQ(in.fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(in.fake.dialogs.shown[0].text, QString::fromUtf8("Chybí potřebné údaje"));
    EXPECT_EQ(in.fake.dialogs.shown[1].text,
              QString::fromUtf8("Soubor archívu RAR neexistuje. Zadejte prosím správnou cestu"));
    EXPECT_EQ(in.fake.dialogs.shown[1].caption, QString::fromUtf8("Instalátor"));

    // Return in the folder list opens the folder and unpacks nothing.
    dialog.Txt_Source->setText(archive);
    QDir().mkpath(p.dir.file("jinam/uvnitr"));
    dialog.setFolder(p.dir.file("jinam"));
    dialog.show();
    dialog.Lst_Dir->setFocus();
    dialog.Lst_Dir->setCurrentRow(dialog.Lst_Dir->count() - 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.Lst_Dir, &press);
    EXPECT_EQ(dialog.Txt_Target->text(), p.dir.file("jinam/uvnitr"));
    EXPECT_FALSE(QFileInfo::exists(p.dir.file("jinam/uvnitr/a.txt")));
    EXPECT_EQ(dialog.result(), 0);
    dialog.hide();

    dialog.setFolder(p.dir.file("cil"));
    EXPECT_EQ(dialog.Txt_Target->text(), p.dir.file("cil"));
    dialog.Cmd_OKClick();
    EXPECT_TRUE(QFileInfo::exists(p.dir.file("cil/a.txt")));
    EXPECT_EQ(in.fake.log.matching("sound:"), QStringList{"sound:rozbalit:1"});
    EXPECT_EQ(progress.windowTitle(), QString::fromUtf8("Dekomprimování hra.rar"));
    EXPECT_EQ(progress.Lst_File->item(0)->text(),
              QString::fromUtf8("probíhá otevírání archívu..."));
    EXPECT_EQ(progress.Lst_File->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(DataPack, AnEntryThatCrashesTheLibraryCostsTheEntryNotTheReader) {
    // Found by the fuzzer: a damaged RAR5 entry that the RAR library
    // crashes on while it unpacks it. Only the helper process goes down.
    // As a data pack it is refused before that: an entry after it is not
    // encrypted.
    TempIssue dir;
    Install in;
    in.unpacker.extractForReader(VELLORA_TEST_DATA "/damaged-entry.pak", dir.file("work"));
    ASSERT_EQ(in.fake.dialogs.shown.size(), 1u);
    EXPECT_TRUE(in.fake.dialogs.shown[0].text.contains(u"nelze rozbalit"))
        << in.fake.dialogs.shown[0].text.toStdString();

    // A healthy pack: the gauge moves within a large entry too.
    Packed p;
    QByteArray noise(3 * 1024 * 1024, '\0');
    QRandomGenerator(42).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString pack = p.make("Engine.pak", {{"a.txt", "a"}, {"b.txt", "b"}, {"c.bin", noise}},
                                {"-p" + kPassword});
    Install ok;
    ASSERT_TRUE(ok.startUp(pack, dir.file("ok")));
    EXPECT_EQ(content(dir.file("ok/b.txt")), QByteArray("b"));
    EXPECT_EQ(content(dir.file("ok/c.bin")), noise);
    EXPECT_TRUE(std::is_sorted(ok.gauge.begin(), ok.gauge.end()));
    EXPECT_TRUE(std::any_of(ok.gauge.begin(), ok.gauge.end(), [](int g) {
        return g > 5 && g < 95;
    })) << "nothing moved while the large entry was unpacked";
    EXPECT_EQ(ok.gauge.back(), 100);
}

// A shipped issue read as the reader reads it: the start waits for Sys and
// what the first screen needs, the rest comes on the pack's own helper, and
// the issue's file lookup waits for a file still coming.
struct Shipped {
    explicit Shipped(const QStringList& startNeeds, int silenceMs = 0) {
        auto reader = std::make_unique<platform::HelperArchive>();
        if (silenceMs > 0)
            reader->setSilenceLimit(silenceMs);
        in.unpacker.setPackReader(std::move(reader));
        in.unpacker.startNeeds = [startNeeds] { return startNeeds; };
        issue.setIncoming(&in.unpacker);
    }
    TempIssue dir;
    test::ScopedEnv env;
    // The working folder goes below the runtime folder.
    bool runtime = (env.set("XDG_RUNTIME_DIR", QFile::encodeName(dir.path())), true);
    Install in;
    config::IssueConfig issue{dir.path(), false, config::Codepage(), in.fake.preferences};
    QStringList told(const QString& name) const {
        QStringList texts;
        for (const auto& box : in.fake.dialogs.shown)
            if (box.text.contains(name))
                texts << box.text;
        return texts;
    }
};

TEST(DataPack, TheRestComesWhileTheReaderReadsAndAFileOpenedEarlyWaitsForIt) {
    std::map<QString, QByteArray> files{{"Sys/Engine.ini", "[Main]\r\n"},
                                        {"Texts/uvod.txt", "úvod"},
                                        {"Videos/Klip.AVI", QByteArray(6 * 1024 * 1024, 'v')}};
    for (int i = 0; i < 8; ++i) {
        QByteArray noise(512 * 1024, '\0');
        QRandomGenerator(i).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        files[QStringLiteral("Pictures/p%1.bin").arg(i)] = noise;
    }
    for (const bool solid : {false, true}) {
        SCOPED_TRACE(solid ? "solid" : "not solid");
        Packed p;
        QStringList options{"-p" + kPassword};
        if (solid)
            options << "-s";
        const QString pack = p.make("Engine.pak", files, options);
        Shipped s({"Texts/uvod.txt"});
        const QString work = s.issue.TempDir();
        ASSERT_TRUE(s.in.startUp(pack, work));
        EXPECT_EQ(content(work + "/Sys/Engine.ini"), files["Sys/Engine.ini"]);
        EXPECT_EQ(content(work + "/Texts/uvod.txt"), files["Texts/uvod.txt"]);
        EXPECT_EQ(s.in.gauge.back(), 100);
        // Opened at once, in another letter case, with the pictures before
        // it still coming.
        EXPECT_EQ(content(s.issue.dataFile("Videos", "klip.avi")), files["Videos/Klip.AVI"]);
        s.in.unpacker.finishUnpacking();
        for (const auto& [name, bytes] : files)
            EXPECT_EQ(content(work + "/" + name), bytes) << name.toStdString();
        EXPECT_TRUE(s.in.fake.dialogs.shown.empty());
    }
}

// A helper that dies in the middle of a pack costs the entry in hand, not
// the rest; one that stops answering is ended, said so, and a new one goes
// on from the entry after.
TEST(DataPack, AHelperThatDiesOrStopsCostsOneEntryNotThePack) {
    std::map<QString, QByteArray> files{{"Sys/Engine.ini", "[Main]\r\n"}};
    for (int i = 0; i < 800; ++i)
        files[QStringLiteral("Texts/t%1.txt").arg(i)] = QByteArray(2000, char('a' + i % 26));
    Packed p;
    const QString pack = p.make("Engine.pak", files, {"-r", "-p" + kPassword});
    for (const char* signal : {"-KILL", "-STOP"}) {
        SCOPED_TRACE(signal);
        Shipped s({}, 1500);
        const QString work = s.issue.TempDir();
        ASSERT_TRUE(s.in.startUp(pack, work));
        // The rest is still coming: its helper is hit on the way.
        ASSERT_EQ(QProcess::execute("pkill",
                                    {signal, "-P", QString::number(::getpid()), "vellora-unrar"}),
                  0);
        s.in.unpacker.finishUnpacking();
        int missing = 0;
        for (const auto& [name, bytes] : files)
            missing += content(work + "/" + name) != bytes;
        EXPECT_LE(missing, 2);
        if (QByteArrayView(signal) == "-STOP")
            EXPECT_FALSE(s.told(QString::fromUtf8("rozbalování přestalo odpovídat")).isEmpty());
        else
            EXPECT_LE(s.in.fake.dialogs.shown.size(), 1u);
    }
}

TEST(DataPack, ADamagedLateEntryIsToldWhenItFailsAndWhenItIsOpened) {
    QByteArray noise(1024 * 1024, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    Packed p;
    const QString pack = p.make(
        "Engine.pak",
        {{"Sys/Engine.ini", "[Main]\r\n"}, {"Texts/uvod.txt", "úvod"}, {"Videos/pozde.avi", noise}},
        {"-p" + kPassword});
    {
        // Inside the last entry's data, well clear of the end's small block.
        QFile f(pack);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() - 200 * 1024);
        f.write(QByteArray(64, '\x5A'));
    }
    Shipped s({"Texts/uvod.txt"});
    ASSERT_TRUE(s.in.startUp(pack, s.issue.TempDir()));
    EXPECT_EQ(content(s.issue.dataFile("Texts", "uvod.txt")), QByteArray("úvod"));
    // Read first by another thread, as the search's index reads texts: the
    // reader has not opened it, and no box may come from that thread.
    std::thread([&s] { s.issue.dataFile("Videos", "pozde.avi"); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.told("pozde.avi").size(), 1) << "told by the thread that read it";
    const QString late = s.issue.dataFile("Videos", "pozde.avi");
    QCoreApplication::processEvents();
    // Told when it failed (with the start's warning when it failed that
    // early) and when it was opened; opened again, the reader is not told
    // twice more.
    const QString line = QString::fromUtf8(
        "Soubor Videos/pozde.avi z archívu Engine.pak nelze rozbalit: Chyba v CRC.");
    ASSERT_EQ(s.told("pozde.avi").size(), 2) << s.told("pozde.avi").join("|").toStdString();
    for (const QString& text : s.told("pozde.avi"))
        EXPECT_TRUE(text.startsWith(line)) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(late)) << "a broken file stayed for the reader to open";
    s.issue.dataFile("Videos", "pozde.avi");
    QCoreApplication::processEvents();
    EXPECT_EQ(s.told("pozde.avi").size(), 2);
    EXPECT_EQ(s.in.fake.dialogs.shown.size(), 2u);
}

// A stand-in for the unpacking helper that answers for two entries and then
// misbehaves on the second as told: "die" ends it with a partial file
// written, "hang" goes silent, "chatter" tells the same progress for ever.
QString standInHelper(const TempIssue& dir, const char* misbehaviour) {
    const QString path = dir.file(QStringLiteral("helper-%1.sh").arg(misbehaviour));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(R"(#!/bin/bash
echo "open 0 0 0 -"
n=0
while read -r line; do
  target=${line##* }
  case ${line%% *} in
    next) n=$((n + 1))
      if [ $n -le 2 ]; then echo "entry 0 4 10 10 file$n.txt"; else echo "entry 10 0 0 0 -"; fi ;;
    extract) dir=$(printf '%b' "${target//%/\\x}")
      if [ $n -eq 1 ]; then
        echo whole >"$dir/file1.txt"; echo "done 0"; n=2; echo "entry 0 4 10 10 file2.txt"; continue
      fi
      echo partial >"$dir/file2.txt"
      echo "data 5"
      MISBEHAVE ;;
  esac
done
)")
                .replace("MISBEHAVE", misbehaviour == QByteArray("die") ? "kill -9 $$"
                                      : misbehaviour == QByteArray("hang")
                                          ? "sleep 30"
                                          : "while :; do echo \"data 5\"; sleep 0.1; done"));
    f.close();
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

TEST(ArchiveInstall, AHelperThatDiesOrStallsCostsTheEntryInHand) {
    const struct {
        const char* misbehaviour;
        const char* reason;
    } cases[] = {{"die", "nespecifikovaná chyba"},
                 {"hang", "rozbalování přestalo odpovídat"},
                 {"chatter", "rozbalování přestalo odpovídat"}};
    for (const auto& [misbehaviour, reasonText] : cases) {
        const QString reason = QString::fromUtf8(reasonText);
        TempIssue dir;
        platform::FakePlatform fake;
        platform::HelperArchive rar(standInHelper(dir, misbehaviour));
        rar.setSilenceLimit(500);
        Lines progress;
        Dialog dialog;
        pack::Unpacker unpacker{rar, fake.dialogs, fake.shell, fake.desktop, kPassword};
        unpacker.setProgressList(&progress);
        unpacker.setDialog(&dialog);
        dir.write("archive.rar", "not read by the stand-in");
        const QString target = dir.file("target");
        QDir().mkpath(target);
        unpacker.extractForReader(dir.file("archive.rar"), target);
        EXPECT_EQ(content(target + "/file1.txt"), QByteArray("whole\n")) << misbehaviour;
        EXPECT_FALSE(QFileInfo::exists(target + "/file2.txt")) << misbehaviour;
        ASSERT_GE(progress.lines.size(), 2) << misbehaviour;
        EXPECT_EQ(progress.lines[1], QStringLiteral("Dekomprimuji file2.txt......") + reason)
            << misbehaviour;
        EXPECT_TRUE(progress.closed) << misbehaviour;
        // Never "Dekomprimace dokončena !" after an entry that failed.
        ASSERT_EQ(fake.dialogs.shown.size(), 1u) << misbehaviour;
        EXPECT_EQ(fake.dialogs.shown[0].text,
                  QString::fromUtf8("Dekomprimace nebyla dokončena !\r\n\r\nSoubor file2.txt z "
                                    "archívu archive.rar nelze rozbalit: ") +
                      reason + u'.')
            << misbehaviour;
    }
}

TEST(ArchiveInstall, AMissingHelperIsNamedInTheOpenError) {
    TempIssue dir;
    platform::FakePlatform fake;
    platform::HelperArchive rar(dir.file("no-such-helper"));
    Dialog dialog;
    pack::Unpacker unpacker{rar, fake.dialogs, fake.shell, fake.desktop, kPassword};
    unpacker.setDialog(&dialog);
    dir.write("hra.rar", "x");
    unpacker.extractForReader(dir.file("hra.rar"), dir.file("target"));
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(
        fake.dialogs.shown[0].text,
        QString::fromUtf8("Archív hra.rar nelze otevřít: chybí pomocný program vellora-unrar"));
    EXPECT_EQ(dialog.shownAgain, 1);
}

// What the reader asks while its thread waits for an entry (a screen
// reader's press) runs after the wait, not inside the layout that waits;
// the screen's own work (a timer) goes on meanwhile.
TEST(GuiWait, WhatTheReaderAsksDuringAWaitRunsAfterIt) {
    QStringList order;
    bool done = false;
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        platform::afterGuiWait([&] { order << QStringLiteral("press"); });
        order << QStringLiteral("asked");
    });
    QTimer::singleShot(30, [&] {
        order << QStringLiteral("entry");
        done = true;
        loop.quit();
    });
    EXPECT_TRUE(platform::waitOnGui(loop, [&] { return done; }));
    order << QStringLiteral("after the wait");
    EXPECT_EQ(order, (QStringList{QStringLiteral("asked"), QStringLiteral("entry"),
                                  QStringLiteral("press"), QStringLiteral("after the wait")}));
    EXPECT_FALSE(platform::guiWaiting());
}

// The reader's own timers (the hover scroll, the music's) tick through a
// wait: their work runs once after it, and not for an owner gone meanwhile.
TEST(GuiWait, TheReadersTimersTickAfterAWaitOnce) {
    int scrolled = 0, played = 0;
    QTimer scroll;
    scroll.setInterval(2);
    scroll.callOnTimeout(platform::outsideGuiWait(&scroll, [&] { ++scrolled; }));
    auto music = std::make_unique<QTimer>();
    music->setInterval(2);
    music->callOnTimeout(platform::outsideGuiWait(music.get(), [&] { ++played; }));
    scroll.start();
    music->start();
    bool done = false;
    QEventLoop loop;
    int ticksSeen = 0;
    QTimer::singleShot(40, [&] {
        ticksSeen = scrolled + played;
        music.reset();
        done = true;
        loop.quit();
    });
    EXPECT_TRUE(platform::waitOnGui(loop, [&] { return done; }));
    scroll.stop();
    EXPECT_EQ(ticksSeen, 0);
    EXPECT_EQ(scrolled, 1);
    EXPECT_EQ(played, 0);
}
