// SPDX-License-Identifier: GPL-2.0-or-later
#include "IssueAssets.h"
#include "app/Reader.h"
#include "app/TForm1.h"
#include "config/IssueConfig.h"
#include "config/Options.h"
#include "config/ProgramSettings.h"
#include "platform/AppTitle.h"
#include "platform/fake/FakePlatform.h"
#include "platform/linux/LinuxPlatform.h"
#include "support/FakeServices.h"
#include "support/ScopedEnv.h"
#include "support/TempIssue.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <cctype>
#include <csignal>
#include <gtest/gtest.h>

using namespace vellora;
using vellora::test::TempIssue;

// Each case gives the arguments, the expected issue folder, development mode, the help flag and
// whether an error is reported. The folder /exe passed to parseOptions is what every case keeps
// unless it names one with --issue.
TEST(Options, ParsesTheCommandLine) {
    const struct {
        QStringList args;
        QString issueDir;
        bool dev, help, error;
    } cases[] = {
        {{}, "/exe", false, false, false},
        {{"/develope"}, "/exe", true, false, false},
        {{"--issue", "/demo", "/develope"}, "/demo", true, false, false},
        {{"/develope", "--issue", "/demo"}, "/demo", false, false, false},
        {{"/DEVELOPE"}, "/exe", false, false, false},
        {{"--help"}, "/exe", false, true, false},
        {{"--issue"}, "/exe", false, false, true},
        {{"--issue", "/develope"}, "/exe", true, false, true},
        {{"--bogus"}, "/exe", false, false, true},
        // The editors' whole-issue tools go alone, and their switches with them.
        {{"--check", "--strict", "/develope"}, "/exe", true, false, false},
        {{"--export-site", "/out", "--force"}, "/exe", false, false, false},
        {{"--export-site"}, "/exe", false, false, true},
        {{"--check", "--export-site", "/out"}, "/exe", false, false, true},
        {{"--check", "--page-info", "a.txt"}, "/exe", false, false, true},
        {{"--strict"}, "/exe", false, false, true},
        {{"--check", "--force"}, "/exe", false, false, true},
        // An empty value is no value: the full-screen reader must not start.
        {{"--search", ""}, "/exe", false, false, true},
        {{"--page-info", ""}, "/exe", false, false, true},
        {{"--export-site", ""}, "/exe", false, false, true},
        {{"--render", "", "--out", "x.png"}, "/exe", false, false, true},
    };
    // Each failure message carries the joined arguments, so the case that failed can be told
    // apart.
    for (const auto& c : cases) {
        const auto o = config::parseOptions(c.args, "/exe");
        EXPECT_EQ(o.developMode, c.dev) << c.args.join(' ').toStdString();
        EXPECT_EQ(o.help, c.help) << c.args.join(' ').toStdString();
        EXPECT_EQ(!o.error.isEmpty(), c.error) << c.args.join(' ').toStdString();
        if (!c.error) {
            // The folder is checked only when parsing succeeded, because an error case promises
            // nothing about it.
            EXPECT_EQ(o.issueDir, c.issueDir);
        }
    }
}

// A folder is accepted when named directly, through its Engine.pak or through its Sys/Engine.ini,
// and naming Engine.ini also turns on development mode. A usage error still wins when a real
// folder comes after it.
TEST(Options, AnIssueNamedByItsFolderPackOrEngineIni) {
    TempIssue issue;
    issue.write("Engine.pak", "x");
    issue.write("Sys/Engine.ini", "[Main]\r\n");
    issue.write("notes.txt", "x");
    const QString dir = issue.path();
    const struct {
        QStringList args;
        QString issueDir;
        bool dev, error;
    } cases[] = {
        {{dir}, dir, false, false},
        {{dir + "/Engine.pak"}, dir, false, false},
        {{dir + "/Sys/Engine.ini"}, dir, true, false},
        {{dir, "/develope"}, dir, true, false},
        {{"--bogus", dir}, "", false, true},
    };
    for (const auto& c : cases) {
        const auto o = config::parseOptions(c.args, "/exe");
        EXPECT_EQ(!o.error.isEmpty(), c.error) << c.args.join(' ').toStdString();
        if (c.error)
            continue;
        EXPECT_EQ(o.issueDir, c.issueDir) << c.args.join(' ').toStdString();
        EXPECT_EQ(o.developMode, c.dev) << c.args.join(' ').toStdString();
        EXPECT_TRUE(o.issueNamed);
        // For each accepted name, issueProblem finds nothing wrong with the folder.
        EXPECT_EQ(app::issueProblem(o), QString());
    }
    // With no arguments, no issue counts as named, which is the case askForIssue handles.
    EXPECT_FALSE(config::parseOptions({}, "/exe").issueNamed);
}

// A path that names no issue is not a usage error; issueProblem says what is wrong, and
// noIssueMessage puts the folder and that reason into one sentence. A folder holding only
// Engine.ini is judged in normal mode, so the missing Engine.pak is reported.
TEST(Options, APathWithNoIssueIsNoUsageErrorButSaysWhatIsMissing) {
    TempIssue issue;
    issue.write("notes.txt", "x");
    issue.write("Sys/Engine.ini", "[Main]\r\n");
    // A link pointing at itself is no issue either.
    QFile::link(issue.file("loop"), issue.file("loop"));
    const struct {
        QString arg;
        const char* problem;
    } cases[] = {
        {issue.file("notes.txt"), "soubor není Engine.pak ani Sys/Engine.ini"},
        {issue.file("missing"), "složka neexistuje"},
        {issue.file("Sys"), "chybí Engine.pak"},
        {issue.file("loop"), "složka neexistuje"},
    };
    for (const auto& c : cases) {
        const auto o = config::parseOptions({c.arg}, "/exe");
        EXPECT_TRUE(o.error.isEmpty()) << c.arg.toStdString();
        EXPECT_TRUE(o.issueNamed);
        EXPECT_EQ(app::issueProblem(o), QString::fromUtf8(c.problem)) << c.arg.toStdString();
        EXPECT_EQ(app::noIssueMessage(o, app::issueProblem(o)),
                  QString::fromUtf8("Diskmag nelze spustit: %1 není číslo diskmagu (%2).")
                      .arg(o.issueDir, QString::fromUtf8(c.problem)));
    }
    // The word with no folder in it is taken from the current folder.
    EXPECT_EQ(config::parseOptions({"relative-nothing"}, "/exe").issueDir,
              QDir::current().absoluteFilePath("relative-nothing"));
}

// The fake dialog returns chosenFolder. An empty choice means cancel, and askForIssue then answers
// false. The first logged call shows the prompt, the newest recent issue as the starting folder
// and the whole list joined with |.
TEST(Options, WithNoIssueTheReaderIsAskedForItsFolder) {
    TempIssue packed, unpacked;
    packed.write("Engine.pak", "x");
    unpacked.write("Sys/Engine.ini", "[Main]\r\n");
    const struct {
        QString chosen;
        bool goesOn, dev;
    } cases[] = {{packed.path(), true, false}, {unpacked.path(), true, true}, {"", false, false}};
    for (const auto& c : cases) {
        platform::FakePlatform fake;
        fake.dialogs.chosenFolder = c.chosen;
        config::StartOptions o = config::parseOptions({}, "/exe");
        EXPECT_EQ(app::askForIssue(o, fake.dialogs, {"/last", "/before"}), c.goesOn);
        EXPECT_EQ(fake.log.calls.value(0),
                  QString::fromUtf8("dialogs.chooseFolder:Vyberte složku s číslem diskmagu:/last:"
                                    "/last|/before"));
        if (!c.goesOn)
            continue;
        // A chosen folder fills in the options as if it had been named, and an unpacked one (with
        // Sys/Engine.ini) switches to development mode.
        EXPECT_EQ(o.issueDir, c.chosen);
        EXPECT_EQ(o.developMode, c.dev);
    }
}

// VELLORA_SETTINGS points the program settings at a throw-away file, and ScopedEnv puts the
// variable back afterwards. Twelve issues are remembered and then /issues/5 again: the list stays
// at ten, the repeat moves to the front and is not listed twice, and the newest of the twelve
// comes second.
TEST(RecentIssues, TheLastTenNewestFirst) {
    test::ScopedEnv env;
    TempIssue dir;
    env.set("VELLORA_SETTINGS", dir.file("vellora.ini").toLocal8Bit());
    for (int i = 0; i < 12; ++i)
        config::ProgramSettings::rememberIssue(QStringLiteral("/issues/%1").arg(i));
    config::ProgramSettings::rememberIssue(QStringLiteral("/issues/5"));
    const QStringList recent = config::ProgramSettings::recentIssues();
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.front(), QStringLiteral("/issues/5"));
    EXPECT_EQ(recent[1], QStringLiteral("/issues/11"));
    EXPECT_EQ(recent.count(QStringLiteral("/issues/5")), 1);
}

// The Engine.ini here is written as sys/engine.INI yet accepted, so the lookup ignores case. For
// an empty folder, the file reported missing depends on the mode.
TEST(IssueProblem, NamesWhatIsMissing) {
    TempIssue dev, packed, empty;
    dev.write("sys/engine.INI", "[Main]\r\n");
    packed.write("Engine.pak", "x");
    const struct {
        QString dir;
        bool develop;
        const char* problem;
    } cases[] = {
        {dev.path(), true, ""},
        {packed.path(), false, ""},
        {empty.path(), true, "chybí Sys/Engine.ini"},
        {empty.path(), false, "chybí Engine.pak"},
        {dev.path() + "/nowhere", true, "složka neexistuje"},
    };
    for (const auto& c : cases) {
        config::StartOptions o;
        o.issueDir = c.dir;
        o.developMode = c.develop;
        EXPECT_EQ(app::issueProblem(o), QString::fromUtf8(c.problem)) << c.dir.toStdString();
    }
}

// The factor 1.8 equals 1080/600, the height ratio, not the width ratio 1920/800 = 2.4. The second
// call asks for 1x and must not shrink the fonts.
TEST(ScreenScale, BoxesAndTooltipsGrowWithTheScreen) {
    const QFont before = QApplication::font();
    const double size = before.pointSizeF();
    app::scaleInterfaceToScreen(QSize(1920, 1080)); // 1.8 times
    EXPECT_NEAR(QApplication::font().pointSizeF(), size * 1.8, 0.01);
    EXPECT_NEAR(QToolTip::font().pointSizeF(), size * 1.8, 0.01);
    app::scaleInterfaceToScreen(QSize(800, 600));
    EXPECT_NEAR(QApplication::font().pointSizeF(), size * 1.8, 0.01); // no smaller than 1x
    // Fonts and scale are process-wide in the one application object all tests share, so they are
    // put back for the tests that follow.
    QApplication::setFont(before);
    QToolTip::setFont(before);
    platform::setInterfaceScale(1.0);
}

// The timer fires 50 ms into the first question's modal loop, and dismissAll answers it as Esc
// would: No for Yes/No. Every later question, here an Ok/Cancel, is answered Cancel without being
// shown.
TEST(LinuxDialogs, DismissAllAnswersAnOpenQuestionAndEveryLaterOneAsEsc) {
    platform::LinuxDialogs dialogs;
    QTimer::singleShot(50, [&dialogs] { dialogs.dismissAll(); });
    EXPECT_EQ(dialogs.messageBox("Opravdu?", "Ukončení", platform::MsgIcon::Question,
                                 platform::MsgButtons::YesNo),
              platform::MsgAnswer::No);
    // Asked after: answered at once. Shown, it would wait here for ever.
    EXPECT_EQ(dialogs.messageBox("Videosoubor nelze nalézt", "Soubor neexistuje",
                                 platform::MsgIcon::Error, platform::MsgButtons::OkCancel),
              platform::MsgAnswer::Cancel);
}

// Each text is day-weekday built from the locale's long day name. 13 November 2026 is a Friday, so
// it warns in Czech and English but not in German; other days and other 13ths do not warn.
TEST(Friday13, EnglishOrCzechWeekdayOnTheThirteenth) {
    const struct {
        QDate date;
        QLocale locale;
        bool warn;
    } cases[] = {
        {{2026, 11, 13}, QLocale(QLocale::Czech), true},
        {{2026, 11, 13}, QLocale(QLocale::English), true},
        {{2026, 11, 13}, QLocale(QLocale::German), false},
        {{2026, 5, 13}, QLocale(QLocale::Czech), false}, // a Wednesday
        {{2026, 11, 14}, QLocale(QLocale::English), false},
        {{2026, 11, 6}, QLocale(QLocale::English), false},
    };
    for (const auto& c : cases) {
        const QString text = QString::number(c.date.day()) + '-' +
                             c.locale.dayName(c.date.dayOfWeek(), QLocale::LongFormat);
        EXPECT_EQ(app::isFriday13(text), c.warn) << text.toStdString();
    }
    // Upper case is matched for the English name but not for the Czech one.
    EXPECT_TRUE(app::isFriday13(QStringLiteral("13-FRIDAY")));
    EXPECT_FALSE(app::isFriday13(QStringLiteral("13-PÁTEK")));
}

namespace {

// A reader wired to fakes that write into the platform's call log.
struct Harness {
    // Declared first and so destroyed last, after the form, so the title the issue set is restored
    // only once the form is gone.
    test::ScopedEnv env; // the title the issue sets goes back
    TempIssue issue;
    platform::FakePlatform fake;
    // cfg is declared before form and so outlives it, because the form is handed a reference to
    // it.
    std::unique_ptr<config::IssueConfig> cfg;
    screen::CursorTable cursors;
    test::FakeServices services{fake.log};
    std::unique_ptr<app::TForm1> form;

    app::TForm1& make(bool dev = true) {
        // Built with the default codepage, in development mode unless asked otherwise, so
        // normal-mode tests call make(false).
        cfg = std::make_unique<config::IssueConfig>(issue.path(), dev, config::Codepage(),
                                                    fake.preferences);
        form = std::make_unique<app::TForm1>(fake.bundle(), *cfg, cursors, services.bundle());
        return *form;
    }
};

} // namespace

TEST(Startup, RunsInItsOrderAndShutsDownInReverse) {
    Harness h;
    // The fake clock is set to Friday the 13th, so the warning comes first in the log, before
    // audio starts.
    h.fake.clock.date = QDate(2026, 11, 13);
    // One rubric with a picture that exists, a text area, and one item whose picture is missing,
    // which produces the second message.
    h.issue.write("Sys/Engine.ini", "[Main]\r\nTitle=Demo\r\n"
                                    "[Rubrics]\r\n1=first.txt,rub.gif,over,click,,20,100\r\n"
                                    "[Items]\r\nTextArea=100,50,400,300\r\n"
                                    "1=20,540,missing.gif,,,Konec,DMEXIT,\r\n");
    h.issue.write("Pictures/rub.gif", assets::writeGif({QImage(30, 20, QImage::Format_RGB32)}));
    h.issue.write("Texts/first.txt", "First article\r\n");
    auto& form = h.make();
    ASSERT_TRUE(form.FormCreate());
    QWidget viewer;
    // EndOfStartup runs after FormCreate with a widget standing in for the viewer, and closing
    // then adds the shutdown entries.
    form.EndOfStartup(&viewer);
    form.close();

    // The order checked: warning, audio start, missing-button message, music, desktop taken,
    // pointer placed, then on close audio shut down and the desktop given back.
    const QStringList expected = {
        QString::fromUtf8("dialogs.message:POZOR !!!  Dneska je pátek 13.\r\n\r\n"
                          "Doporučuji co nejdříve zkontrolovat systém proti virům"),
        "Bass_Inicializace",
        QString::fromUtf8("dialogs.message:Není možné vytvořit tlačítko s popisem \"Konec\"\r\n\r\n"
                          "Obrázek zastupující toto tlačítko nelze najít"),
        "Hrat_Midi",
        "desktop.takeOver",
        "pointer.setPos:960,540",
        // The first rubric opens without its click sound.
        "ShutdownAudio",
        "desktop.giveBack",
    };
    EXPECT_EQ(h.fake.log.calls, expected);
    EXPECT_EQ(h.fake.dialogs.shown[0].caption, QString::fromUtf8("Pátek 13."));
    EXPECT_EQ(h.fake.dialogs.shown[0].icon, platform::MsgIcon::Information);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Demo"));
    EXPECT_EQ(platform::applicationTitle(), QStringLiteral("Demo"));
    EXPECT_TRUE(form.Panel1().visible);
    // The panel takes the TextArea values 100,50,400,300 as they stand, and the page width follows
    // the width of 400.
    EXPECT_EQ(form.Panel1().rect, QRect(100, 50, 400, 300));
    EXPECT_EQ(form.engine().page().TxtImageWidth, 400);
    EXPECT_TRUE(QFileInfo::exists(h.issue.path())); // development mode deletes nothing
    EXPECT_EQ(form.engine().history().CurrentArticle, QStringLiteral("first.txt"));
    // The first rubric is both selected (its scene control Rub_1) and lit by name.
    EXPECT_EQ(form.navigation().VybranaRubrika, form.scene().find("Rub_1"));
    EXPECT_EQ(form.navigation().RozsvicenaRubrika, QStringLiteral("Rub_1"));
}

TEST(Startup, NormalModeClearsTheLeftOverFolderAndUnpacksIntoIt) {
    test::ScopedEnv env;
    QTemporaryDir runtime;
    // XDG_RUNTIME_DIR points at a throw-away folder, so the working folder that normal mode clears
    // is made there.
    env.set("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    Harness h;
    auto& form = h.make(false);
    const QString work = h.cfg->TempDir();
    // A stale file is planted in the working folder before startup; FormCreate must remove it
    // before unpacking.
    ASSERT_TRUE(QDir().mkpath(work + "/Texts"));
    QFile stale(work + "/Texts/old.txt");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    ASSERT_TRUE(form.FormCreate());
    EXPECT_FALSE(QFileInfo::exists(work + "/Texts/old.txt"));
    // Unpacking is the first call logged, into Engine.tmp.
    EXPECT_EQ(h.fake.log.calls.value(0), QStringLiteral("ExtractArchive:Engine.pak->Engine.tmp"));
    EXPECT_EQ(form.ExtractMode, 0);
    // A folder made after startup is still removed on close: the whole working folder goes, not
    // only what was unpacked.
    QDir().mkpath(work + "/Sys");
    form.close();
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(h.fake.log.calls.last(), QStringLiteral("desktop.giveBack"));
}

TEST(Startup, RefusesAWorkingFolderThatIsALink) {
    test::ScopedEnv env;
    QTemporaryDir runtime, elsewhere;
    env.set("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QDir().mkpath(runtime.path() + "/vellora");
    // The working folder path is a link to another folder that holds a file to keep.
    QFile::link(elsewhere.path(), runtime.path() + "/vellora/Engine.tmp");
    QFile keep(elsewhere.path() + "/keep.txt");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    Harness h;
    auto& form = h.make(false);
    // Startup fails with one message about the symbolic link, before the desktop is taken or
    // anything is unpacked, and the linked folder's file survives.
    EXPECT_FALSE(form.FormCreate());
    ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
    EXPECT_TRUE(h.fake.dialogs.shown[0].text.contains("symbolický odkaz"));
    EXPECT_TRUE(h.fake.log.matching("desktop").isEmpty());
    EXPECT_TRUE(h.fake.log.matching("ExtractArchive").isEmpty());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path() + "/keep.txt"));
}

TEST(Startup, UnpackingFailureEndsBeforeTheDesktopIsTaken) {
    test::ScopedEnv env;
    QTemporaryDir runtime;
    env.set("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    Harness h;
    // Built by hand with its own normal-mode config, so the fake can be told to fail unpacking
    // before the form exists.
    config::IssueConfig cfg(h.issue.path(), false, config::Codepage(), h.fake.preferences);
    h.services.archives.extractAnswer = false;
    app::TForm1 form(h.fake.bundle(), cfg, h.cursors, h.services.bundle());
    EXPECT_FALSE(form.FormCreate());
    EXPECT_TRUE(h.fake.log.matching("desktop").isEmpty());
}

TEST(Startup, SurvivesAnIssueWithoutItsFiles) {
    // With nothing in the issue, startup still succeeds, with the default title, a null background
    // and no message.
    Harness h; // no Engine.ini, no Sys, no pictures
    auto& form = h.make();
    ASSERT_TRUE(form.FormCreate());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vellora engine"));
    EXPECT_TRUE(form.scene().background.isNull());
    EXPECT_TRUE(h.fake.dialogs.shown.empty());

    // A background named but missing stays black without a message too.
    Harness h2;
    // Only the missing background is named here, and it is not reported.
    h2.issue.write("Sys/Engine.ini", "[Main]\r\nPozadiPic=missing.jpg\r\n");
    auto& form2 = h2.make();
    ASSERT_TRUE(form2.FormCreate());
    EXPECT_TRUE(form2.scene().background.isNull());
    EXPECT_TRUE(h2.fake.dialogs.shown.empty());
}

TEST(Startup, LoadsBackgroundAndRegistersIssueFonts) {
    Harness h;
    h.issue.write("Sys/Engine.ini", "[Main]\r\nPozadiPic=Pozadi.jpg\r\n");
    QImage bg(400, 300, QImage::Format_RGB32);
    bg.fill(Qt::darkGreen);
    QDir().mkpath(h.issue.file("Pictures"));
    // Saved under an upper-case name while Engine.ini says Pozadi.jpg, so the picture is found
    // only if the lookup ignores case.
    bg.save(h.issue.file("Pictures/POZADI.JPG"), "JPG");
    // An installed face renamed to a family no system has, so only the
    // issue's file can bring it.
    QFile font("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    ASSERT_TRUE(font.open(QIODevice::ReadOnly));
    QByteArray ttf = font.readAll();
    // Both names are 16 characters, so replacing one with the other leaves every offset in the
    // font file valid.
    const QString from = QStringLiteral("DejaVu Sans Mono"),
                  to = QStringLiteral("Vellora TestMono");
    ttf.replace(from.toLatin1(), to.toLatin1());
    // Puts a zero byte before each character's code, which gives UTF-16 big-endian only for codes
    // below 256; that holds for these ASCII names.
    auto utf16be = [](const QString& t) {
        QByteArray b;
        for (QChar c : t)
            b += '\0', b += static_cast<char>(c.unicode());
        return b;
    };
    ttf.replace(utf16be(from), utf16be(to));
    h.issue.write("Sys/Issue.TTF", ttf);
    // The family must be absent beforehand, so that its presence afterwards proves Sys/Issue.TTF
    // was registered.
    ASSERT_FALSE(QFontDatabase::families().contains(to));

    auto& form = h.make();
    ASSERT_TRUE(form.FormCreate());
    EXPECT_EQ(form.scene().background.size(), QSize(400, 300));
    EXPECT_TRUE(QFontDatabase::families().contains(to));
    EXPECT_EQ(QFontInfo(QFont(to)).family(), to);

    // The picture is centred on the black 800x600 screen.
    QImage shot(800, 600, QImage::Format_RGB32);
    QPainter p(&shot);
    form.scene().render(p);
    p.end();
    EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(Qt::black));
    EXPECT_NE(QColor(shot.pixel(400, 300)), QColor(Qt::black));
}

TEST(EscKey, AsksAndClosesOnlyOnYes) {
    Harness h;
    auto& form = h.make();
    ASSERT_TRUE(form.FormCreate());
    form.show();
    h.fake.dialogs.setNextAnswer(platform::MsgAnswer::No);
    // Character 27 is Esc. Answering No keeps the window open and the desktop taken.
    form.FormKeyPress(QChar(27));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(h.fake.log.matching("desktop.giveBack").isEmpty());
    ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.fake.dialogs.shown[0].text,
              QString::fromUtf8("Opravdu chcete ukončit tento diskmag?"));
    EXPECT_EQ(h.fake.dialogs.shown[0].caption, QString::fromUtf8("Ukončení diskmagu"));
    EXPECT_EQ(h.fake.dialogs.shown[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(h.fake.dialogs.shown[0].icon, platform::MsgIcon::Question);

    // Any other character shows no question.
    form.FormKeyPress(QChar('a')); // other keys pass
    EXPECT_EQ(h.fake.dialogs.shown.size(), 1u);

    h.fake.dialogs.setNextAnswer(platform::MsgAnswer::Yes);
    form.FormKeyPress(QChar(27));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(h.fake.log.matching("desktop.giveBack").size(), 1);
}

TEST(Termination, SigtermClosesTheReaderAndGivesTheDesktopBack) {
    Harness h;
    auto& form = h.make();
    ASSERT_TRUE(form.FormCreate());
    form.show();
    EXPECT_TRUE(h.fake.desktop.taken);
    platform::LinuxTermination termination;
    // SIGTERM is raised in this process. The loop pumps events up to 50 times for 20 ms each,
    // about one second, until the close handler has given the desktop back.
    termination.watch([&form] { form.close(); });
    ::raise(SIGTERM);
    for (int i = 0; i < 50 && h.fake.desktop.taken; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(h.fake.desktop.taken);
    EXPECT_EQ(h.fake.log.matching("ShutdownAudio").size(), 1);
}

// caughtAt is the index of the letter that completes the word. Case is ignored, a space breaks the
// word, and a Shift pressed alone is skipped, so ^B^O^S^S is caught at its last S, index 7. After
// boss is caught, a further s does not catch it again.
TEST(BossKey, TheWordIsCaughtAsTypedAndTheBufferCutToFour) {
    const struct {
        const char* typed;
        int caughtAt; // letter index, -1 never
    } cases[] = {
        {"boss", 3},  {"BOSS", 3}, {"boxboss", 6}, {"bboss", 4},
        {"bosss", 3}, {"bos", -1}, {"bo ss", -1},  {"^B^O^S^S", 7}, // ^: Shift pressed alone
    };
    for (const auto& c : cases) {
        app::BossBuffer b;
        int caught = -1;
        for (int i = 0; c.typed[i]; ++i) {
            const char ch = c.typed[i];
            // Qt letter key codes follow each other from A to Z, so adding the letter's offset
            // from A gives its key.
            const int key = ch == ' '   ? Qt::Key_Space
                            : ch == '^' ? Qt::Key_Shift
                                        : Qt::Key_A + (std::toupper(ch) - 'A');
            if (b.type(key) && caught < 0)
                caught = i;
        }
        EXPECT_EQ(caught, c.caughtAt) << c.typed;
    }
    // After the word the buffer starts again: a fifth s begins nothing.
    app::BossBuffer b;
    // Typing the word leaves the buffer empty, so the fifth S starts it again as S and catches
    // nothing.
    for (int key : {Qt::Key_B, Qt::Key_O, Qt::Key_S, Qt::Key_S})
        b.type(key);
    EXPECT_FALSE(b.type(Qt::Key_S));
    EXPECT_EQ(b.text(), QStringLiteral("S"));
}

TEST(BossKey, TheDecoyHidesTheMagazineAndTheMusicComesBack) {
    Harness h;
    auto& form = h.make();
    ASSERT_TRUE(form.FormCreate());
    form.show();
    // showModal runs the callback at once, so the lambda sees the reader while the decoy is up:
    // hidden, with the title Running....
    struct Decoy : app::DecoyWindow {
        std::function<void()> whileShown;
        void showModal() override { whileShown(); }
    } decoy;
    bool hiddenMeanwhile = false;
    QString titleMeanwhile;
    decoy.whileShown = [&] {
        hiddenMeanwhile = !form.isVisible();
        titleMeanwhile = platform::applicationTitle();
    };
    form.setDecoy(&decoy);
    const QString title = platform::applicationTitle();
    // Cleared so that only the calls caused by the key presses are compared.
    h.fake.log.calls.clear();
    for (int key : {Qt::Key_B, Qt::Key_O, Qt::Key_S, Qt::Key_S})
        form.FormKeyDown(key);
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_EQ(titleMeanwhile, QStringLiteral("Running..."));
    EXPECT_EQ(platform::applicationTitle(), title);
    EXPECT_TRUE(form.isVisible());
    // Music and CD stop, the desktop is given back while the decoy is shown and taken again after,
    // and then MIDI and the CD start again, the CD from the beginning.
    EXPECT_EQ(h.fake.log.calls, (QStringList{"StopMusic", "Stop_CD", "desktop.giveBack",
                                             "desktop.takeOver", "Hrat_Midi", "Hrat_CD:1"}));
}

TEST(BossKey, TheDecoyNeverRepeatsAStatusLine) {
    platform::FakePlatform fake;
    // Since 7 and 13 share no factor, i*7%13 goes 0, 7, 1, 8, 2, 9 and so on through all thirteen
    // values before repeating; 400 values cover every draw the ticks make.
    for (int i = 0; i < 400; ++i)
        fake.random.next.push_back(i * 7 % 13);
    app::TFrmCheat cheat(fake.random);
    EXPECT_EQ(cheat.size(), QSize(289, 67));
    int changes = 0, last = cheat.PosledniZprava;
    for (int tick = 0; tick < 120; ++tick) {
        cheat.Timer1Timer();
        // Every tick leaves the timer between one and five seconds.
        EXPECT_GE(cheat.Timer1.interval(), 1000);
        EXPECT_LE(cheat.Timer1.interval(), 5000);
        if (cheat.PosledniZprava != last) {
            ++changes;
            last = cheat.PosledniZprava;
        }
    }
    EXPECT_GE(changes, 10); // ten steps of the bar, then a new line
}
