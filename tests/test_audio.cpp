// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/AudioEngine.h"
#include "audio/TFrmCD.h"
#include "audio/TFrmOption.h"
#include "platform/fake/FakePlatform.h"
#include "support/FakeServices.h"
#include "support/TempIssue.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <gtest/gtest.h>
#include <random>
#include <set>

using namespace vellora;
using vellora::test::TempIssue;

namespace {

// A fair die for the random choice.
struct SeededRandom : platform::Random {
    // Fixed seed so the draws repeat the same way on every run; one test reseeds this engine
    // itself to steer which pieces come up.
    std::mt19937 engine{2026};
    int below(int bound) override {
        // Gives a uniform value in 0..bound-1, so below(4) yields 0 to 3. A bound of zero or less
        // returns 0, because uniform_int_distribution needs its lower end not above its upper end.
        return bound <= 0 ? 0 : std::uniform_int_distribution<int>(0, bound - 1)(engine);
    }
};

// The engine over the recording sound library, on an issue written here.
struct Audio {
    // Members are built in declaration order, and cfg and engine take references to the members
    // above them, so moving issue, fake, lib, cd or random below cfg or engine would hand over
    // objects not yet constructed.
    TempIssue issue;
    platform::FakePlatform fake;
    platform::FakeSoundLibrary lib{fake.log};
    test::FakeCDAudio cd{fake.log};
    SeededRandom random;
    config::IssueConfig cfg{issue.path(), true, config::Codepage(), fake.preferences};
    audio::AudioEngine engine{cfg, lib, fake.dialogs, random, cd};
    screen::CursorTable cursors;

    // The body runs only after every member, engine included, exists. The ini text (empty by
    // default) is therefore written before any engine call the tests make, and the empty Sounds
    // folder lets a test start with no sound files.
    explicit Audio(const QByteArray& ini = {}) {
        issue.write("Sys/Engine.ini", ini);
        QDir().mkpath(issue.file("Sounds"));
    }
    // Each name becomes a file holding "x" under Sounds; a name may carry a subfolder, as
    // "dir/Click.wav" does below.
    void sounds(std::initializer_list<const char*> names) {
        for (const char* n : names)
            issue.write(QStringLiteral("Sounds/") + QLatin1String(n), "x");
    }
    // Writes Hudba_N.dmm for each number given, so a gap such as 1, 2, 5 leaves 3 and 4 absent.
    void pieces(std::initializer_list<int> numbers) {
        for (int n : numbers)
            issue.write(QStringLiteral("Sounds/Hudba_%1.dmm").arg(n), "x");
    }
    // The music piece now playing ends.
    void pieceEnds() { lib.active.erase(engine.MusicHandle); }
    // Keeps the log entries that start with role and returns the text after the first colon, so
    // "lib.musicLoad:Hudba_2.dmm" gives "Hudba_2.dmm".
    QStringList played(const char* role = "lib.musicLoad:") {
        QStringList out;
        for (const QString& c : fake.log.matching(QLatin1String(role)))
            out << c.mid(c.indexOf(u':') + 1);
        return out;
    }
    // Replaces the whole map, so any key set earlier is gone afterwards.
    void setPrefs(std::map<QString, QString> v) { fake.preferences.values = std::move(v); }
};

} // namespace

// Ordered play with pieces 1, 2 and 5: six requests give two rounds, skipping the absent numbers
// and wrapping from 5 back to 1.
TEST(Music, SequenceWrapsAroundAndStartsAtTheFirstPiece) {
    Audio a;
    a.setPrefs({{"PlayRandom", "0"}});
    // The pieces are written after initialisation and still play, so they are looked up at each
    // request rather than at start.
    ASSERT_TRUE(a.engine.Bass_Inicializace());
    a.pieces({1, 2, 5});
    // Each request is followed by the end of the piece, because a request while a piece is still
    // active loads nothing.
    for (int i = 0; i < 6; ++i) {
        a.engine.Hrat_Midi();
        a.pieceEnds();
    }
    EXPECT_EQ(a.played(), (QStringList{"Hudba_1.dmm", "Hudba_2.dmm", "Hudba_5.dmm", "Hudba_1.dmm",
                                       "Hudba_2.dmm", "Hudba_5.dmm"}));

    // Only piece 3 exists, so the first request starts at 3 rather than waiting for 1 or 2.
    Audio only3;
    only3.setPrefs({{"PlayRandom", "0"}});
    only3.engine.Bass_Inicializace();
    only3.pieces({3});
    only3.engine.Hrat_Midi();
    EXPECT_EQ(only3.played(), QStringList{"Hudba_3.dmm"});
}

TEST(Music, SequenceGoesOnFromTheLastRandomPiece) {
    // No PlayRandom preference is set here, so play is random, and skladeb sets how many pieces
    // the draw covers.
    Audio a("[Main]\r\nskladeb=10\r\n");
    a.engine.Bass_Inicializace();
    a.pieces({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Reseeding fixes the draw sequence; the loop stops as soon as piece 7 has played, and the
    // ASSERT below guards that this seed reaches 7 within 20 requests.
    a.random.engine.seed(1);
    for (int i = 0; i < 20 && a.engine.LastMusicNumber != 7; ++i) {
        a.engine.Hrat_Midi();
        a.pieceEnds();
    }
    ASSERT_EQ(a.engine.LastMusicNumber, 7);
    // Switching to ordered play after the random run continues from LastMusicNumber 7, so piece 8
    // follows.
    a.setPrefs({{"PlayRandom", "0"}});
    a.engine.Hrat_Midi();
    EXPECT_EQ(a.played().last(), QStringLiteral("Hudba_8.dmm"));
}

// Forty random requests over four pieces: every request loads a piece, all four turn up, and no
// piece follows itself.
TEST(Music, RandomNeverRepeatsAndEndsWhenNothingCanBeDrawn) {
    Audio a("[Main]\r\nskladeb=4\r\n");
    a.engine.Bass_Inicializace();
    a.pieces({1, 2, 3, 4});
    for (int i = 0; i < 40; ++i) {
        a.engine.Hrat_Midi();
        a.pieceEnds();
    }
    const QStringList got = a.played();
    ASSERT_EQ(got.size(), 40);
    std::set<QString> seen(got.begin(), got.end());
    EXPECT_EQ(seen.size(), 4u);
    for (int i = 1; i < got.size(); ++i)
        EXPECT_NE(got[i], got[i - 1]) << i;

    // Each case is an ini, the piece files present, and how many loads three requests produce.
    // With a single piece the no-repeat rule gives way; a count of zero, a missing or non-numeric
    // count, or files only past the count give nothing.
    const struct {
        const char* ini;
        std::initializer_list<int> files;
        int plays; // in three requests
    } cases[] = {
        {"[Main]\r\nskladeb=1\r\n", {1}, 3}, // the only piece plays again
        {"[Main]\r\nskladeb=3\r\n", {}, 0},  // no file at all
        {"[Main]\r\nskladeb=3\r\n", {7}, 0}, // only past N
        {"[Main]\r\nskladeb=x\r\n", {1}, 0},
        {"[Main]\r\nskladeb=0\r\n", {1}, 0},
        {"[Main]\r\n", {1}, 0},
        // A huge count with one piece: that piece, found in one look at the
        // folder whatever the count.
        {"[Main]\r\nskladeb=100000\r\n", {99999}, 3},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case, so neither the log nor the active channels carry over.
        Audio b(c.ini);
        b.engine.Bass_Inicializace();
        b.pieces(c.files);
        for (int i = 0; i < 3; ++i) {
            b.engine.Hrat_Midi();
            b.pieceEnds();
        }
        EXPECT_EQ(b.played().size(), c.plays) << c.ini;
    }
}

TEST(Music, TheTimerAsksForTheNextPieceOnlyAfterTheEnd) {
    Audio a;
    a.setPrefs({{"PlayRandom", "0"}});
    a.engine.Bass_Inicializace();
    a.pieces({1, 2});
    a.engine.Hrat_Midi();
    // Loading a piece starts the timer that later asks for the next one.
    EXPECT_TRUE(a.engine.Tmr_Music.isActive());
    a.engine.Tmr_MusicTimer(); // still playing
    EXPECT_EQ(a.played().size(), 1);
    a.pieceEnds();
    // Once the piece has ended, the timer tick loads piece 2.
    a.engine.Tmr_MusicTimer();
    EXPECT_EQ(a.played(), (QStringList{"Hudba_1.dmm", "Hudba_2.dmm"}));
    // A request while a piece plays never cuts it short.
    a.engine.Hrat_Midi();
    EXPECT_EQ(a.played().size(), 2);

    // Stopped between two pieces (the boss key), the next one waits until
    // the music is asked for again.
    a.pieceEnds();
    // StopMusic stops the timer, so nothing follows until Hrat_Midi is called again, which loads
    // the third piece (1 again, after the wrap).
    a.engine.StopMusic();
    EXPECT_FALSE(a.engine.Tmr_Music.isActive());
    a.engine.Hrat_Midi();
    EXPECT_EQ(a.played().size(), 3);

    // A piece that does not load ends the chain until asked again.
    Audio b;
    b.setPrefs({{"PlayRandom", "0"}});
    b.engine.Bass_Inicializace();
    b.pieces({1});
    // Files named in broken fail to load: the handle stays 0 and the timer is not started.
    b.lib.broken = {"Hudba_1.dmm"};
    b.engine.Hrat_Midi();
    EXPECT_EQ(b.engine.MusicHandle, 0u);
    EXPECT_FALSE(b.engine.Tmr_Music.isActive());

    // Music off, or from the CD: nothing.
    for (auto prefs : {std::map<QString, QString>{{"PlayMusic", "0"}}, {{"Music", "CD"}}}) {
        Audio c;
        c.setPrefs(prefs);
        c.engine.Bass_Inicializace();
        c.pieces({1});
        c.engine.Hrat_Midi();
        EXPECT_TRUE(c.played().isEmpty());
    }
}

TEST(Sounds, NamesAreNormalisedAsIssuesWriteThem) {
    // Each case gives the name passed to Hrat_Wav and the file expected under Sounds. An extension
    // in any case becomes .wav. A name with an extension loses its folder or drive prefix, while
    // dir\Click without one keeps its folder as dir/Click.wav. A missing or empty name loads
    // nothing.
    const struct {
        const char* name;
        const char* file; // under Sounds, or "" for nothing
    } cases[] = {
        {"Click.WAV", "Click.wav"},
        {"Click", "Click.wav"},
        {"dir\\Click.wav", "Click.wav"},
        {"dir\\Click", "dir/Click.wav"},
        {"c:Click.wav", "Click.wav"},
        {"missing", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        Audio a;
        a.sounds({"Click.wav", "dir/Click.wav"});
        a.engine.Bass_Inicializace();
        a.engine.Hrat_Wav(QString::fromLatin1(c.name), true);
        const QStringList loads = a.played("lib.sampleLoad:");
        EXPECT_EQ(loads.value(0), QString::fromLatin1(c.file)) << c.name;
        // An empty expected file makes *c.file false, so zero loads are expected.
        EXPECT_EQ(loads.size(), *c.file ? 1 : 0) << c.name;
    }
    Audio off;
    off.sounds({"Click.wav"});
    // With PlayWav set to "0", no sample is loaded at all.
    off.setPrefs({{"PlayWav", "0"}});
    off.engine.Bass_Inicializace();
    off.engine.Hrat_Wav("Click", true);
    EXPECT_TRUE(off.played("lib.sampleLoad:").isEmpty());
}

TEST(Sounds, AnArticleSoundReplacesTheLastOneAndEventSoundsOverlap) {
    Audio a;
    a.sounds({"one.wav", "two.wav", "click.wav"});
    a.engine.Bass_Inicializace();
    a.engine.Hrat_Wav("one", false);
    // A false second argument marks an article sound, whose handle the engine keeps; true marks an
    // event sound.
    const quint32 first = a.engine.ArticleSoundHandle;
    a.engine.Hrat_Wav("click", true);
    a.engine.Hrat_Wav("click", true);
    // Event sounds overlap each other and the article sound, so three channels are active.
    EXPECT_EQ(a.lib.active.size(), 3u); // both clicks and the article sound
    a.engine.Hrat_Wav("two", false);
    // A new article sound stops the previous one: its handle is gone and exactly one channelStop
    // was logged.
    EXPECT_FALSE(a.lib.active.count(first));
    EXPECT_EQ(a.lib.active.size(), 3u);
    EXPECT_EQ(a.fake.log.matching("lib.channelStop").size(), 1);

    // Finished event sounds are let go at the next request.
    a.lib.active.clear();
    a.engine.Hrat_Wav("click", true);
    EXPECT_EQ(a.fake.log.matching("lib.sampleFree").size(), 1 + 2);

    // A failed load leaves the last article sound playing, unremembered.
    a.lib.active.insert(a.engine.ArticleSoundHandle);
    const quint32 playing = a.engine.ArticleSoundHandle;
    a.lib.broken = {"one.wav"};
    a.engine.Hrat_Wav("one", false);
    EXPECT_EQ(a.engine.ArticleSoundHandle, 0u);
    EXPECT_TRUE(a.lib.active.count(playing));
}

TEST(Sounds, ArticleSoundsFollowTheRubricRules) {
    // Each rubric line holds the article file and, in its fifth field, a sound name: znovu,
    // DMSAME, or nothing.
    Audio a("[Rubrics]\r\n1=uvod.txt,r.gif,,,znovu,0,0\r\n2=HRY.TXT,r.gif,,,DMSAME,0,0\r\n"
            "3=ticho.txt,r.gif,,,,0,0\r\n");
    a.sounds({"fanfara.wav", "znovu.wav"});
    a.engine.Bass_Inicializace();
    // Traced steps: uvod.txt plays fanfara first and its own znovu on the repeat, and nothing when
    // not allowed. HRY.TXT matches hry.txt whatever the case and plays fanfara each time.
    // ticho.txt plays fanfara once, then nothing. An article not listed plays fanfara every time.
    const struct {
        const char* article;
        bool allowed;
        const char* plays; // "" for nothing
    } steps[] = {
        {"uvod.txt", true, "fanfara.wav"},
        {"uvod.txt", true, "znovu.wav"},
        {"uvod.txt", false, ""},
        {"hry.txt", true, "fanfara.wav"},
        {"hry.txt", true, "fanfara.wav"},
        {"ticho.txt", true, "fanfara.wav"},
        {"ticho.txt", true, ""},
        {"jinde.txt", true, "fanfara.wav"},
        {"jinde.txt", true, "fanfara.wav"},
    };
    for (const auto& s : steps) {
        // Clearing the log per step makes value(0) this step's load alone.
        a.fake.log.calls.clear();
        a.engine.StartSound("fanfara", QString::fromLatin1(s.article), s.allowed);
        EXPECT_EQ(a.played("lib.sampleLoad:").value(0), QString::fromLatin1(s.plays)) << s.article;
    }
}

TEST(Engine, ADeviceThatCannotOpenAsksOnceToGoOnSilentOrEnd) {
    // Init failure codes: 3 asks once with OK/Cancel, where OK goes on silent and Cancel returns
    // false; 5 goes on silent without any question.
    const struct {
        int code;
        std::optional<platform::MsgAnswer> answer; // none: no question
        bool goesOn;
    } cases[] = {
        {3, platform::MsgAnswer::Ok, true},
        {3, platform::MsgAnswer::Cancel, false},
        {5, std::nullopt, true},
    };
    for (const auto& c : cases) {
        Audio a;
        // initAnswer false makes the fake library's init fail, reporting initError as its code.
        a.lib.initAnswer = false;
        a.lib.initError = c.code;
        if (c.answer)
            a.fake.dialogs.setNextAnswer(*c.answer);
        EXPECT_EQ(a.engine.Bass_Inicializace(), c.goesOn) << c.code;
        ASSERT_EQ(a.fake.dialogs.shown.size(), c.answer ? 1u : 0u);
        if (!c.answer)
            continue;
        const auto& box = a.fake.dialogs.shown[0];
        EXPECT_EQ(box.caption, QString::fromUtf8("Nemožná inicializace zvukového systému"));
        EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(
            "Při pokusu o vytvoření digitálního zvukového systému nastala chyba. Patrně")));
        EXPECT_TRUE(box.text.contains(QStringLiteral("zvukovou kartu.\r\n\r\nDiskmag se nyní")));
        EXPECT_EQ(box.buttons, platform::MsgButtons::OkCancel);
        EXPECT_EQ(box.icon, platform::MsgIcon::Error);
    }
    // Silent: loads fail without a word.
    Audio silent;
    silent.lib.initAnswer = false;
    silent.engine.Bass_Inicializace();
    silent.sounds({"a.wav"});
    silent.pieces({1});
    silent.engine.Hrat_Wav("a", true);
    silent.engine.Hrat_Midi();
    // Apart from the one box from the failed init, the later sample and music requests show
    // nothing.
    EXPECT_EQ(silent.fake.dialogs.shown.size(), 1u);

    Audio ok;
    ok.engine.Bass_Inicializace();
    // A good start logs init, start, and the volume pair 30:50, in that order.
    EXPECT_EQ(ok.fake.log.calls, (QStringList{"lib.init", "lib.start", "lib.setVolumes:30:50"}));
}

TEST(Engine, ShutdownAndTheVideoHandOver) {
    Audio a;
    a.setPrefs({{"PlayRandom", "0"}});
    a.engine.Bass_Inicializace();
    a.engine.ShutdownAudio(); // nothing plays: nothing happens
    a.pieces({1});
    a.engine.Hrat_Midi();
    a.engine.SetVolumes(80, 90);
    a.fake.log.calls.clear();
    // Handing over to the video returns the music handle and logs its channel stop, a library
    // stop, a free, a second stop, and then Stop_CD.
    const quint32 saved = a.engine.ReleaseAudioForVideo();
    EXPECT_EQ(saved, a.engine.MusicHandle);
    EXPECT_EQ(a.fake.log.calls, (QStringList{QStringLiteral("lib.channelStop:%1").arg(saved),
                                             "lib.stop", "lib.free", "lib.stop", "Stop_CD"}));
    a.fake.log.calls.clear();
    // The restore reapplies the volumes set before the handover, 80 and 90, starts CD track 1, and
    // loads one piece.
    a.engine.RestoreAudioAfterVideo(saved);
    // The reader's own volumes, not those of a fresh start.
    EXPECT_EQ(a.lib.musicVolume, 80);
    EXPECT_EQ(a.lib.sampleVolume, 90);
    EXPECT_EQ(a.fake.log.matching("Hrat_CD"), QStringList{"Hrat_CD:1"});
    EXPECT_EQ(a.played().size(), 1); // the next piece

    a.fake.log.calls.clear();
    // Shutdown order: the music channel, then the CD, then the library stop and free.
    a.engine.ShutdownAudio();
    EXPECT_EQ(a.fake.log.calls,
              (QStringList{QStringLiteral("lib.channelStop:%1").arg(a.engine.MusicHandle),
                           "Stop_CD", "lib.stop", "lib.free"}));
}

namespace {

// The options dialog as a script: the positions it was given, and what the
// reader does while it is up.
struct ScriptedOptions : audio::OptionsWindow {
    std::function<void()> whileShown;
    // -1 marks positions that were never set.
    int sound = -1, music = -1;
    void setPositions(int s, int m) override {
        sound = s;
        music = m;
    }
    // Runs the scripted action in place of a real modal loop, so the test decides what the reader
    // does while the dialog is up.
    void showModal() override {
        if (whileShown)
            whileShown();
    }
};

} // namespace

TEST(ShowOption, BringsTheMusicInLineWithTheSwitches) {
    // Each case: preferences as left by the dialog, whether music played before, CD drive, disc
    // answers, dialog answers, and the log expected. Traced: music off while playing stops the
    // channel and the CD; music on but silent stops the CD and starts piece 1; music on and
    // playing does nothing; the CD with a retried disc stops the channel, asks, and plays track 1;
    // the CD with no drive and Ignore only asks.
    const struct {
        std::map<QString, QString> prefs;
        bool musicPlaying;
        QString drive;
        std::deque<bool> discs;
        std::vector<platform::MsgAnswer> answers;
        QStringList expected; // what matters of the log
    } cases[] = {
        {{{"PlayMusic", "0"}}, true, "", {}, {}, {"lib.channelStop", "Stop_CD"}},
        {{},
         false,
         "",
         {},
         {},
         {"Stop_CD", "lib.musicLoad:Hudba_1.dmm", "lib.musicPlay:Hudba_1.dmm"}},
        {{}, true, "", {}, {}, {}},
        {{{"Music", "CD"}},
         true,
         "/dev/cdrom",
         {false, true},
         {platform::MsgAnswer::Retry},
         {"lib.channelStop", "dialogs.message", "Hrat_CD:1"}},
        {{{"Music", "CD"}}, false, "", {}, {platform::MsgAnswer::Ignore}, {"dialogs.message"}},
    };
    for (const auto& c : cases) {
        Audio a("[Main]\r\nskladeb=1\r\n");
        a.pieces({1});
        a.engine.Bass_Inicializace();
        a.engine.SetVolumes(30, 50);
        if (c.musicPlaying) {
            a.engine.Hrat_Midi();
        }
        ScriptedOptions window;
        a.engine.setOptionsWindow(&window);
        // The preferences change after the music started and before ShowOption, as if the dialog
        // had just set them.
        a.setPrefs(c.prefs);
        a.cd.drive = c.drive;
        a.cd.discAnswers = c.discs;
        for (auto answer : c.answers)
            a.fake.dialogs.setNextAnswer(answer);
        a.fake.log.calls.clear();
        a.engine.ShowOption();
        EXPECT_EQ(window.sound, 50);
        // Sound volume 50 reaches the window as position 50, and music volume 30 as position 70.
        EXPECT_EQ(window.music, 70);
        QStringList got;
        // musicFree entries are dropped, and channelStop and dialogs.message keep only the part
        // before their first colon, since handles and texts vary.
        for (const QString& call : a.fake.log.calls)
            if (!call.startsWith("lib.musicFree"))
                got << (call.startsWith("lib.channelStop") || call.startsWith("dialogs.message")
                            ? call.section(u':', 0, 0)
                            : call);
        EXPECT_EQ(got, c.expected) << c.prefs.size() << c.musicPlaying;
    }
}

TEST(OptionsDialog, ShowsTheSwitchesAndActsOnThem) {
    Audio a("[EventsSounds]\r\ndmOKClick=ok\r\ndmCancelClick=storno\r\n");
    a.sounds({"ok.wav", "storno.wav"});
    a.engine.Bass_Inicializace();
    audio::TFrmOption dialog(a.cfg, a.engine, a.cursors);
    a.engine.setOptionsWindow(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Nastavení diskmagu"));
    EXPECT_EQ(dialog.size(), QSize(404, 198));

    // First run: everything on, volumes 50 and 30 shown at 50 and 70.
    dialog.FormShow();
    // Music position 70 shows as 30% on its label and sound position 50 as 50%.
    dialog.setPositions(50, 70);
    EXPECT_TRUE(dialog.Ch_wav->isChecked() && dialog.Ch_music->isChecked() &&
                dialog.Rb_Midi->isChecked() && dialog.Ch_Nahoda->isChecked());
    EXPECT_EQ(dialog.Lbl_Sound->text(), QStringLiteral("Zvuky (50%)"));
    EXPECT_EQ(dialog.Lbl_Music->text(), QStringLiteral("Hudba (30%)"));

    // A bar acts at once; its value is the volume.
    EXPECT_EQ(dialog.Tb_Music->value(), 30);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.Tb_Music)
                  ->valueInterface()
                  ->currentValue()
                  .toInt(),
              30);
    // Moving a bar sets the library volume at once and relabels the bar.
    dialog.Tb_Music->setValue(90);
    EXPECT_EQ(a.lib.musicVolume, 90);
    EXPECT_EQ(dialog.Lbl_Music->text(), QStringLiteral("Hudba (90%)"));

    // Music off greys out what belongs to it; sounds off their bar.
    dialog.Ch_music->click();
    EXPECT_FALSE(dialog.Tb_Music->isEnabled() || dialog.Rb_Midi->isEnabled() ||
                 dialog.Rb_Cd->isEnabled() || dialog.Ch_Nahoda->isEnabled() ||
                 dialog.Lbl_Music->isEnabled());
    EXPECT_TRUE(dialog.Tb_Sound->isEnabled());
    dialog.Ch_wav->click();
    EXPECT_FALSE(dialog.Tb_Sound->isEnabled() || dialog.Lbl_Sound->isEnabled());

    // OK stores the switches first, so its own click is already silent.
    dialog.Rb_Cd->setChecked(true);
    dialog.Ch_Nahoda->setChecked(false);
    a.fake.log.calls.clear();
    // The preferences are stored before OK's own click sound, so with PlayWav now "0" that click
    // loads nothing.
    dialog.Cmd_OKClick();
    EXPECT_EQ(a.fake.preferences.values,
              (std::map<QString, QString>{
                  {"PlayWav", "0"}, {"PlayMusic", "0"}, {"Music", "CD"}, {"PlayRandom", "0"}}));
    EXPECT_TRUE(a.played("lib.sampleLoad:").isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Storno writes nothing and keeps the volume moved meanwhile.
    a.fake.preferences.values.clear();
    dialog.FormShow();
    dialog.Tb_Sound->setValue(100);
    dialog.Cmd_StornoClick();
    EXPECT_TRUE(a.fake.preferences.values.empty());
    // Storno leaves the volume moved while the dialog was up in place.
    EXPECT_EQ(a.lib.sampleVolume, 100);
    EXPECT_EQ(a.played("lib.sampleLoad:"), QStringList{"storno.wav"});

    // Esc is Storno, with its sound.
    a.fake.log.calls.clear();
    dialog.FormShow();
    // Escape is sent directly to the dialog and acts as Storno, sound and rejected result
    // included.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &esc);
    EXPECT_EQ(a.played("lib.sampleLoad:"), QStringList{"storno.wav"});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

namespace {

struct CdPlayer {
    TempIssue issue;
    platform::FakePlatform fake;
    platform::FakeSoundLibrary lib{fake.log};
    screen::CursorTable cursors;
    config::IssueConfig cfg{issue.path(), true, config::Codepage(), fake.preferences};
    // cd is built before the constructor body, so the Music and PlayRandom preferences are in
    // place only for calls made later.
    audio::TFrmCD cd{cfg, lib, fake.dialogs, fake.random, cursors};
    CdPlayer() {
        issue.write("Sys/Engine.ini", "");
        fake.preferences.values = {{"Music", "CD"}, {"PlayRandom", "0"}};
        lib.init();
        lib.cdTracks = 3;
    }
    QStringList tracks() {
        QStringList t;
        // section(':', 1) keeps everything after the first colon, so "lib.cdPlay:3" gives "3".
        for (const QString& c : fake.log.matching("lib.cdPlay:"))
            t << c.section(u':', 1);
        return t;
    }
    void trackEnds() {
        // Channel 0 is the CD's channel; removing it marks the track as ended, and the tick then
        // asks for the next one.
        lib.active.erase(0);
        cd.Tmr_CDPlayTimer();
    }
};

} // namespace

TEST(CdPlayer, TracksFollowInOrderAndWrapAround) {
    CdPlayer p;
    p.cd.StartCD();
    for (int i = 0; i < 4; ++i)
        p.trackEnds();
    // Track 4 does not exist, so 1 follows.
    EXPECT_EQ(p.tracks(), (QStringList{"1", "2", "3", "4", "1", "2"}));
    EXPECT_TRUE(p.fake.dialogs.shown.empty());

    // Stop, then Play: the track after the last one.
    p.cd.Mci_CDClick(audio::TFrmCD::Button::Stop);
    EXPECT_EQ(p.cd.label(), QStringLiteral("Track: 0   0:00"));
    EXPECT_FALSE(p.lib.channelIsActive(0));
    p.cd.Mci_CDClick(audio::TFrmCD::Button::Play);
    EXPECT_EQ(p.tracks().last(), QStringLiteral("3"));
    // Play while playing does nothing; Next always moves on.
    p.cd.Mci_CDClick(audio::TFrmCD::Button::Play);
    p.cd.Mci_CDClick(audio::TFrmCD::Button::Next);
    // Entries from index 6 on: Play after Stop gave 3, Play while playing added nothing, and Next
    // tried 4 and fell back to 1.
    EXPECT_EQ(p.tracks().mid(6), (QStringList{"3", "4", "1"}));
}

TEST(CdPlayer, ItsButtonsAreNamedForAScreenReader) {
    CdPlayer p;
    QStringList names;
    for (const char* button : {"Play", "Stop", "Next"})
        names << QAccessible::queryAccessibleInterface(
                     p.cd.findChild<QWidget*>(QString::fromLatin1(button)))
                     ->text(QAccessible::Name);
    EXPECT_EQ(names, (QStringList{"Přehrát", "Zastavit", "Další"}));
}

TEST(CdPlayer, TheLabelAndTheErrorBox) {
    CdPlayer p;
    p.cd.StartCD();
    const struct {
        int track, ms;
        const char* text;
    } cases[] = {{3, 247000, "Track: 3   4:07"},
                 {12, 5000, "Track: 12   0:05"},
                 {1, 600000, "Track: 1   10:00"}};
    for (const auto& c : cases) {
        p.cd.CDTrack = c.track;
        p.lib.cdPosition = c.ms;
        p.cd.Tmr_CDPlayTimer();
        EXPECT_EQ(p.cd.label(), QString::fromLatin1(c.text));
    }

    // No disc: in order the next track and then track 1, at random ten draws.
    for (const char* random : {"0", "1"}) {
        CdPlayer none;
        none.lib.cdTracks = 0;
        none.fake.preferences.values["PlayRandom"] = random;
        none.cd.Hrat_CD(true);
        // With no disc, ordered play tries the next track and then track 1 (two attempts), random
        // play draws ten times, and both end with one error box.
        EXPECT_EQ(none.tracks().size(), random[0] == '1' ? 10 : 2);
        ASSERT_EQ(none.fake.dialogs.shown.size(), 1u);
        EXPECT_EQ(none.fake.dialogs.shown[0].caption,
                  QString::fromUtf8("Chyba při přehrávání AudioCD"));
        EXPECT_EQ(none.fake.dialogs.shown[0].text,
                  QString::fromUtf8("Není možné přehrát toto hudební CD"));
    }

    // Music from files: the buttons do nothing.
    CdPlayer files;
    // Emptying the preferences means music is not from the CD, so Next plays no track.
    files.fake.preferences.values = {};
    files.cd.Mci_CDClick(audio::TFrmCD::Button::Next);
    EXPECT_TRUE(files.tracks().isEmpty());
}

TEST(CdPlayer, WhileNoPieceWasLoadedTheMusicIsTheCd) {
    CdPlayer p;
    SeededRandom random;
    audio::AudioEngine engine(p.cfg, p.lib, p.fake.dialogs, random, p.cd);
    p.cd.StartCD();
    // No piece was loaded, so MusicHandle is still 0, the same handle as the CD's channel, and the
    // engine reports music playing.
    EXPECT_TRUE(engine.IsMusicPlaying()); // handle 0 is the CD's channel
    p.fake.log.calls.clear();
    engine.ShutdownAudio();
    // Shutdown logs channel 0 stopped twice, then the CD freed, then the library stopped and
    // freed.
    EXPECT_EQ(p.fake.log.calls, (QStringList{"lib.channelStop:0", "lib.channelStop:0", "lib.cdFree",
                                             "lib.stop", "lib.free"}));
}
