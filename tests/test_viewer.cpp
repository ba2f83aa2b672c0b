// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/fake/FakePlatform.h"
#include "platform/linux/LazyVideoPlayer.h"
#include "platform/linux/QtVideoPlayer.h"
#include "screen/CursorTable.h"
#include "support/FakeServices.h"
#include "support/TempIssue.h"
#include "viewer/TFrmPic.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <gtest/gtest.h>
#include <utility>

using namespace vellora;
using vellora::test::TempIssue;

namespace {

// A player as a script: whether the file opens, and when it stops.
struct ScriptedPlayer : platform::VideoPlayer {
    QString openError;
    Mode state = Mode::NotReady;
    QStringList calls;
    // Runs while the player waits for the file, as events do in its wait.
    std::function<void()> whileOpening;
    QString open(const QString& path) override {
        calls << "open:" + QFileInfo(path).fileName();
        if (auto during = std::exchange(whileOpening, nullptr))
            during();
        if (openError.isEmpty())
            state = Mode::Stopped;
        return openError;
    }
    void play() override {
        calls << "play";
        state = Mode::Playing;
    }
    Mode mode() override { return state; }
    void close() override {
        calls << "close";
        state = Mode::NotReady;
    }
    // The video reaches its end.
    void finish() {
        state = Mode::Stopped;
        if (onNotify)
            onNotify({});
    }
};

struct Viewer : test::IssueWithFakes {
    ScriptedPlayer player;
    std::unique_ptr<viewer::TFrmPic> pic;

    explicit Viewer(const QByteArray& ini = {}) {
        issue.write("Sys/Engine.ini", ini);
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "uvod.jpg"})
            issue.write(QStringLiteral("Pictures/") + QLatin1String(name),
                        test::solidPicture({40, 30}, Qt::green, "JPG"));
        pic = std::make_unique<viewer::TFrmPic>(cfg, sound, cursors, player, fake.dialogs,
                                                fake.desktop);
    }
    void show(const QStringList& list) {
        pic->setPicList(list);
        pic->showViewer();
    }
};

} // namespace

TEST(PictureShow, StepsToTheEndsAndStopsAtTheFirstGap) {
    Viewer v("[Pictures]\r\nb.jpg=Druh\xFD\r\n"); // in the issue's code page
    v.show({"a.jpg", "dir\\b.jpg", "c.jpg", "", "a.jpg"});
    EXPECT_TRUE(v.pic->isVisible());
    EXPECT_EQ(v.pic->PicPos, 1);
    const struct {
        bool forward;
        int pos;
        const char* caption;
    } steps[] = {
        {true, 2, "Druhý"},  {true, 3, ""},  {true, 3, ""},  // the gap ends the show
        {false, 2, "Druhý"}, {false, 1, ""}, {false, 1, ""}, // never before the first
    };
    for (const auto& s : steps) {
        s.forward ? v.pic->NextPic() : v.pic->Img_PrevClick();
        EXPECT_EQ(v.pic->PicPos, s.pos);
        EXPECT_EQ(v.pic->Lbl_Popis, QString::fromUtf8(s.caption)) << s.pos;
    }
    EXPECT_EQ(v.pic->picture.size(), QSize(40, 30));

    // A right click closes; the next show starts again at its first picture.
    v.pic->close();
    EXPECT_FALSE(v.pic->isVisible());
    EXPECT_EQ(v.pic->PicPos, 0);
    v.show({"c.jpg"});
    EXPECT_EQ(v.pic->PicPos, 1);
    // Entries past the new list keep what the last list left.
    EXPECT_EQ(v.pic->PicList[5], QStringLiteral("a.jpg"));
}

TEST(PictureShow, ArrowCursorsShowOnlyWhereAStepIsPossible) {
    Viewer v("[Cursors]\r\ndmRight=NextPic.ani\r\ndmLeft=PrevPic.ani\r\n");
    v.pic->FormCreate();
    v.issue.write("Sys/NextPic.ani", "x");
    v.issue.write("Sys/PrevPic.ani", "x");
    v.show({"a.jpg", "b.jpg"});
    auto cursor = [&](const char* strip) { return v.pic->scene().find(strip)->cursor; };
    // Where no step is possible, the window's own pointer, the issue's.
    const int own = v.pic->scene().backgroundCursor;
    EXPECT_EQ(own, screen::cursors::crIssueNormal);
    EXPECT_EQ(cursor("Img_Next"), screen::cursors::crViewerNext);
    EXPECT_EQ(cursor("Img_Prev"), own);
    v.pic->NextPic();
    EXPECT_EQ(cursor("Img_Next"), own);
    EXPECT_EQ(cursor("Img_Prev"), screen::cursors::crViewerPrev);
}

TEST(Intro, ShownAtStartAndTakenAwayByTheFirstStep) {
    Viewer v("[Main]\r\nUvodPic=UVOD.jpg\r\n");
    v.pic->ShowIntro();
    EXPECT_TRUE(v.pic->isVisible());
    EXPECT_TRUE(v.pic->introMode());
    v.pic->NextPic();
    EXPECT_FALSE(v.pic->isVisible());

    // A show whose first picture is the intro's behaves like the intro.
    v.show({"uvod.jpg", "a.jpg"});
    EXPECT_TRUE(v.pic->introMode());

    Viewer none("[Main]\r\nUvodPic=missing.jpg\r\n");
    none.pic->ShowIntro();
    EXPECT_FALSE(none.pic->isVisible());
}

TEST(Video, PlaysWithoutTheMusicAndGivesItBackAtTheEnd) {
    Viewer v;
    v.pic->ShowVideo(v.issue.file("Videos/film.avi"));
    EXPECT_TRUE(v.pic->isVisible());
    EXPECT_TRUE(v.pic->videoShown);
    EXPECT_EQ(v.player.calls, (QStringList{"open:film.avi", "play"}));
    EXPECT_EQ(v.fake.log.matching("ReleaseAudioForVideo").size(), 1);
    EXPECT_TRUE(v.pic->Tmr_Avi.isActive());

    v.player.finish();
    EXPECT_FALSE(v.pic->isVisible());
    EXPECT_EQ(v.fake.log.matching("RestoreAudioAfterVideo").size(), 1);
    EXPECT_FALSE(v.pic->Tmr_Avi.isActive());

    // The timer's poll closes it too, and Esc at once.
    v.pic->ShowVideo("film.avi");
    v.player.state = platform::VideoPlayer::Mode::Stopped;
    v.pic->Tmr_AviTimer();
    EXPECT_FALSE(v.pic->isVisible());
    v.pic->ShowVideo("film.avi");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QCoreApplication::sendEvent(v.pic.get(), &esc);
    EXPECT_FALSE(v.pic->isVisible());
    EXPECT_EQ(v.fake.log.matching("RestoreAudioAfterVideo").size(), 3);
}

TEST(Video, AVideoOpeningOrOnShowIgnoresAnotherAndAShowLeavesTheMusicAlone) {
    Viewer v;
    // A double-click: the second arrives while the first is being opened.
    v.player.whileOpening = [&] { v.pic->ShowVideo(v.issue.file("Videos/film.avi")); };
    v.pic->ShowVideo(v.issue.file("Videos/film.avi"));
    v.pic->ShowVideo(v.issue.file("Videos/film.avi")); // and a click while it plays
    EXPECT_EQ(v.player.calls, (QStringList{"open:film.avi", "play"}));
    EXPECT_TRUE(v.fake.dialogs.shown.empty());
    // The end is noticed twice (the player's notice and the timer's poll):
    // the music comes back once.
    v.player.finish();
    v.pic->Tmr_AviTimer();
    v.pic->close();
    EXPECT_EQ(v.fake.log.matching("RestoreAudioAfterVideo").size(), 1);

    // Each later video plays as the first did.
    for (int i = 0; i < 3; ++i) {
        v.pic->ShowVideo(v.issue.file("Videos/film.avi"));
        EXPECT_TRUE(v.pic->videoShown);
        v.player.finish();
        EXPECT_FALSE(v.pic->isVisible());
    }
    EXPECT_EQ(v.fake.log.matching("RestoreAudioAfterVideo").size(), 4);

    // A picture show and the intro never took the music: closing them leaves
    // it as it was.
    v.fake.log.calls.clear();
    v.show({"a.jpg", "b.jpg"});
    v.pic->close();
    EXPECT_TRUE(v.fake.log.matching("Audio").isEmpty());
}

TEST(Video, AFileThePlayerCannotOpenIsReportedAndNothingElseHappens) {
    Viewer v;
    v.player.openError = "Soubor nelze otevřít";
    v.pic->ShowVideo("broken.avi");
    EXPECT_FALSE(v.pic->isVisible());
    ASSERT_EQ(v.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(v.fake.dialogs.shown[0].text, QString::fromUtf8("Soubor nelze otevřít"));
    EXPECT_TRUE(v.fake.log.matching("ReleaseAudioForVideo").isEmpty());
}

// The real player on videos made by GStreamer's own test sources.
TEST(QtVideoPlayer, PlaysAVideoToItsEndAndRefusesWhatIsNone) {
    TempIssue dir;
    // A video alone, and one with a sound track as the demo's has.
    const QStringList videos[] = {
        {"videotestsrc", "num-buffers=15", "!", "video/x-raw,width=160,height=120,framerate=25/1",
         "!", "jpegenc", "!", "avimux", "!", "filesink"},
        {"videotestsrc",
         "num-buffers=15",
         "!",
         "video/x-raw,width=160,height=120,framerate=25/1",
         "!",
         "jpegenc",
         "!",
         "avimux",
         "name=mux",
         "!",
         "filesink",
         "location=@",
         "audiotestsrc",
         "num-buffers=15",
         "samplesperbuffer=882",
         "!",
         "audio/x-raw,rate=22050,channels=1",
         "!",
         "audioconvert",
         "!",
         "mux."},
    };
    for (int i = 0; i < 2; ++i) {
        const QString avi = dir.file(QStringLiteral("test%1.avi").arg(i));
        QStringList args = {"-q"};
        for (const QString& a : videos[i])
            args << (a == u"location=@" ? "location=" + avi : a);
        if (!args.contains("location=" + avi))
            args << "location=" + avi;
        QProcess gst;
        gst.start("gst-launch-1.0", args);
        ASSERT_TRUE(gst.waitForFinished(60000));
        ASSERT_TRUE(QFileInfo(avi).size() > 0) << i;

        platform::QtVideoPlayer player;
        int frames = 0;
        bool ended = false;
        QString error;
        player.onFrame = [&](const QImage& f) { frames += f.isNull() ? 0 : 1; };
        player.onNotify = [&](const QString& e) {
            ended = true;
            error = e;
        };
        // Twice: a player that has played one video plays the next.
        for (int round = 0; round < 2; ++round) {
            ended = false;
            frames = 0;
            ASSERT_EQ(player.open(avi), QString()) << i;
            player.play();
            QElapsedTimer t;
            t.start();
            while (!ended && t.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            EXPECT_TRUE(ended) << i;
            EXPECT_EQ(error, QString()) << i;
            EXPECT_GT(frames, 0) << i << " round " << round;
            EXPECT_NE(player.mode(), platform::VideoPlayer::Mode::Playing);
            player.close();
        }
    }

    platform::QtVideoPlayer player;
    dir.write("text.avi", "RIFF....AVI not really a video");
    EXPECT_NE(player.open(dir.file("text.avi")), QString());
    EXPECT_NE(player.open(dir.file("missing.avi")), QString());
}

// Without its module the reader's player opens no video and says why; the
// module itself plays in the reader's own video test.
TEST(LazyVideoPlayer, WithoutItsModuleAVideoDoesNotOpen) {
    TempIssue dir;
    dir.write("a.avi", "RIFF....AVI ");
    platform::LazyVideoPlayer player(QStringLiteral("/nonexistent/vellora-video.so"));
    EXPECT_EQ(player.open(dir.file("a.avi")),
              QStringLiteral("Video nelze přehrát: chybí modul vellora-video.so"));
    player.play();
    EXPECT_EQ(player.mode(), platform::VideoPlayer::Mode::NotReady);
    player.close();
}
