// SPDX-License-Identifier: GPL-2.0-or-later
#include "IssueAssets.h"
#include "navigation/Navigation.h"
#include "platform/fake/FakePlatform.h"
#include "support/FakeServices.h"
#include "support/TempIssue.h"

#include "screen/CursorTable.h"
#include "screen/Scene.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace vellora;
using vellora::test::TempIssue;

namespace {

// The two frames differ only in colour, dark blue then yellow, so the pixel at (1, 1) tells which
// frame a control shows. The default 40x20 size is what the rectangle checks expect.
QByteArray twoFrameGif(QSize size = {40, 20}) {
    QImage normal(size, QImage::Format_RGB32), lit(size, QImage::Format_RGB32);
    normal.fill(Qt::darkBlue);
    lit.fill(Qt::yellow);
    return assets::writeGif({normal, lit});
}

// A navigation screen over an issue written by the test; sounds and the
// other windows are recorded in the platform's log.
struct Screen {
    TempIssue issue;
    platform::FakePlatform fake;
    // Members are built in declaration order, so the issue and the fake platform exist before cfg
    // and the engine, which take their path, preferences and dialogs.
    config::IssueConfig cfg{issue.path(), true, config::Codepage("windows-1250"), fake.preferences};
    screen::Scene scene;
    article::ArticleEngine engine{cfg, fake.dialogs};
    test::FakeServices services{fake.log};
    std::unique_ptr<navigation::Navigation> nav;

    // The ini, picture and articles are written before Navigation is made and told to build
    // rubrics and items, so both steps find the files.
    explicit Screen(const QByteArray& ini) {
        issue.write("Sys/Engine.ini", ini);
        issue.write("Pictures/r.gif", twoFrameGif());
        issue.write("Texts/a.txt", "article a\r\n");
        issue.write("Texts/b.txt", "article b\r\n");
        nav = std::make_unique<navigation::Navigation>(scene, cfg, fake.bundle(), engine,
                                                       services.navigation());
        nav->ZobrazNazvyRubrik();
        nav->PridejItems();
    }
    // Returns nullptr for a name with no control; the tests use that to show a control was never
    // created.
    screen::SceneControl* control(const QString& name) { return scene.find(name); }
    bool lit(const QString& name) {
        return QColor(control(name)->image.pixel(1, 1)) == QColor(Qt::yellow);
    }
};

} // namespace

TEST(Rubrics, ReadInOrderUntilTheFirstGapAndAtMostThirty) {
    QByteArray gap = "[Rubrics]\r\n1=a.txt,r.gif,,,,10,20\r\n2=b.txt,r.gif,,,,10,x\r\n"
                     "4=a.txt,r.gif,,,,10,60\r\n";
    Screen s(gap);
    // Reading stops at the gap after entry 2, so entry 4 is never read.
    EXPECT_EQ(s.nav->PocetRubrik, 2);
    // Fields 6 and 7 give x and y, and the picture gives the 40x20 size.
    EXPECT_EQ(s.control("Rub_1")->rect, QRect(10, 20, 40, 20));
    EXPECT_EQ(s.control("Rub_2")->rect.topLeft(), QPoint(10, 0)); // "x" counts as 0
    EXPECT_EQ(s.control("Rub_4"), nullptr);

    QByteArray many = "[Rubrics]\r\n";
    for (int i = 1; i <= 31; ++i)
        many += QByteArray::number(i) + "=a.txt,r.gif,,,,0," + QByteArray::number(i) + "\r\n";
    Screen t(many);
    // Only 30 of the 31 entries are read.
    EXPECT_EQ(t.nav->PocetRubrik, 30);
    EXPECT_EQ(t.control("Rub_31"), nullptr);
}

TEST(Rubrics, LightUpWithTheHoverSoundOnceAndReturnToTheSelectedOne) {
    // Fields 3 and 4 are the hover and click sounds.
    Screen s("[Rubrics]\r\n1=a.txt,r.gif,over1.wav,click1,,0,0\r\n"
             "2=b.txt,r.gif,over2.mp3,click2.wav,,0,30\r\n");
    auto* r1 = s.control("Rub_1");
    auto* r2 = s.control("Rub_2");
    s.nav->Rubrika_Klik(r1); // the automatic first click: silent
    // Lighting the selected rubric after the silent first click shows it lit before any hover.
    s.nav->VysvititRubriku(s.nav->VybranaRubrika, false);
    EXPECT_TRUE(s.lit("Rub_1"));
    EXPECT_EQ(s.engine.history().CurrentArticle, QStringLiteral("a.txt"));

    s.nav->RubrikaMouseMove(r2);
    // A second move over the same rubric neither replays its sound nor changes the lights.
    s.nav->RubrikaMouseMove(r2);
    EXPECT_TRUE(s.lit("Rub_2"));
    EXPECT_FALSE(s.lit("Rub_1"));
    // Crossing the background drops the hover light and relights the selected rubric.
    s.nav->Img_PozadiMouseMove();
    EXPECT_TRUE(s.lit("Rub_1"));
    EXPECT_FALSE(s.lit("Rub_2"));

    s.nav->Rubrika_Klik(r2);
    EXPECT_EQ(s.engine.history().CurrentArticle, QStringLiteral("b.txt"));
    EXPECT_EQ(s.nav->VybranaRubrika, r2);
    // The hover sound is logged without its extension, while the click sound appears exactly as
    // written.
    EXPECT_EQ(s.fake.log.matching("sound"), (QStringList{"sound:over2:1", "sound:click2.wav:1"}));
}

TEST(Items, CreatedUntilTheFirstEmptyPositionWithMessagesForMissingPictures) {
    // Item fields are x, y, picture, hover sound, click sound, hint, command word and argument.
    Screen s("[Items]\r\n1=10,10,r.gif,,,Hint,DMEXIT,\r\n2=20,20,c:\\x\\r.gif,,,,DMTEXT,a.txt\r\n"
             "3=30,30,missing.gif,,,Lost,DMTEXT,a.txt\r\n4=,40,r.gif,,,,DMEXIT,\r\n"
             "5=50,50,r.gif,,,,DMEXIT,\r\n");
    EXPECT_NE(s.control("Item_2"), nullptr); // the folder part of the picture is dropped
    EXPECT_EQ(s.control("Item_2")->rect.size(), QSize(40, 20));
    // A missing picture still yields a control, sized 0x0, and causes the only message shown.
    EXPECT_EQ(s.control("Item_3")->rect.size(), QSize(0, 0));
    // An empty x at entry 4 ends creation, so entry 5 is not made either.
    EXPECT_EQ(s.control("Item_4"), nullptr);
    EXPECT_EQ(s.control("Item_5"), nullptr);
    EXPECT_EQ(s.control("Item_1")->hint, QStringLiteral("Hint"));
    ASSERT_EQ(s.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(s.fake.dialogs.shown[0].caption, QString::fromUtf8("Tlačítko nelze vytvoři"));
    EXPECT_EQ(s.fake.dialogs.shown[0].text,
              QString::fromUtf8("Není možné vytvořit tlačítko s popisem \"Lost\"\r\n\r\n"
                                "Obrázek zastupující toto tlačítko nelze najít"));

    QByteArray many = "[Items]\r\n";
    for (int i = 1; i <= 120; ++i)
        many += QByteArray::number(i) + "=1,1,r.gif,,,,DMEXIT,\r\n";
    Screen t(many);
    // At most 100 items are made.
    EXPECT_NE(t.control("Item_100"), nullptr);
    EXPECT_EQ(t.control("Item_101"), nullptr);
}

TEST(Items, HighlightAndHoverSound) {
    Screen s("[Items]\r\n1=10,10,r.gif,hover.wav,,,DMX,\r\n2=60,10,r.gif,hover2,,,DMX,\r\n");
    auto* i1 = s.control("Item_1");
    auto* i2 = s.control("Item_2");
    s.nav->ItemMouseMove(i1);
    s.nav->ItemMouseMove(i1);
    s.nav->ItemMouseMove(i2);
    EXPECT_TRUE(s.lit("Item_1")); // both stay lit until the background
    EXPECT_TRUE(s.lit("Item_2"));
    s.nav->Img_PozadiMouseMove();
    EXPECT_FALSE(s.lit("Item_1"));
    EXPECT_FALSE(s.lit("Item_2"));
    s.nav->ItemMouseMove(i1);
    // An item's hover sound plays once on entering it and again only after the background is
    // crossed; hover.wav is logged without its extension.
    EXPECT_EQ(s.fake.log.matching("sound"),
              (QStringList{"sound:hover:1", "sound:hover2:1", "sound:hover:1"}));
}

// An item lit under the pointer goes dark, and its hint goes, when the
// pointer leaves the screen or a window comes over it: it would stay lit
// until the pointer crossed the background again.
TEST(Items, LightsGoWhenThePointerLeavesOrAWindowComesOver) {
    Screen s("[Items]\r\n1=10,10,r.gif,,,Hudba z CD,DMX,\r\n");
    // Background moves from the view are passed to Img_PozadiMouseMove.
    s.scene.onBackgroundMove = [&](QPoint) { s.nav->Img_PozadiMouseMove(); };
    screen::CursorTable cursors;
    screen::SceneView view(s.scene, cursors);
    view.resize(screen::Scene::kWidth, screen::Scene::kHeight);
    // The same move and check run for the pointer leaving and for the window losing focus. The
    // move at (20, 20) lands inside the item at 10,10 40x20.
    for (const QEvent::Type away : {QEvent::Leave, QEvent::WindowDeactivate}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        ASSERT_TRUE(s.lit("Item_1"));
        QEvent event(away);
        QApplication::sendEvent(&view, &event);
        EXPECT_FALSE(s.lit("Item_1")) << int(away);
    }
}

TEST(Items, CommandsActByTheirWord) {
    const struct {
        const char* item;
        QStringList expected;
        const char* article = nullptr;
    } cases[] = {
        {"DMEXIT,", {"close"}},
        {"dmtext,b.txt", {"sound:klik:1"}, "b.txt"},
        {"DMTEXT,missing.txt", {"sound:klik:1"}},
        {" DMEXIT,", {"sound:klik:1"}}, // a blank before the word: no command
        {"DMOPTION,", {"sound:klik:1", "options"}},
        {"DMPHONE,", {"sound:klik:1", "telephone"}},
        {"DMEMAIL,", {"sound:klik:1", "email"}},
        {"DMFILE,docs/a b.pdf",
         {"sound:klik:1", "desktop.minimise", "shell.open:file://{issue}/docs/a b.pdf"}},
        {"DMFILE,../elsewhere.pdf", {"sound:klik:1"}}, // outside the issue: refused
        {"DMINTERNET,www.example.org",
         {"sound:klik:1", "desktop.minimise", "shell.open:http://www.example.org:max"}},
        {"DMINTERNET,http://example.org/",
         {"sound:klik:1", "desktop.minimise", "shell.open:http://example.org/:max"}},
        {"DMCDPLAYER,", {"sound:klik:1"}}, // music from files: nothing
        {"DMUNKNOWN,", {"sound:klik:1"}},
    };
    for (const auto& c : cases) {
        // The click sound klik.wav is logged as "klik". DMEXIT closes without it; every other case
        // starts with it, including an unknown word and a word with a leading blank.
        Screen s("[Items]\r\n1=10,10,r.gif,,klik.wav,hint," + QByteArray(c.item) + "\r\n");
        s.issue.write("docs/a b.pdf", "%PDF");
        s.nav->ItemKlik(s.control("Item_1"));
        QStringList expected = c.expected;
        // The expected file URL holds the issue's canonical path, so symbolic links in the
        // temporary folder do not break the comparison.
        expected.replaceInStrings("{issue}", QFileInfo(s.issue.path()).canonicalFilePath());
        EXPECT_EQ(s.fake.log.calls, expected) << c.item;
        // CurrentArticle stays empty unless the item opened an article, as the lower-case dmtext
        // with an existing b.txt does.
        EXPECT_EQ(s.engine.history().CurrentArticle,
                  QString::fromLatin1(c.article ? c.article : ""))
            << c.item;
    }
}

TEST(Items, ATargetTheDesktopCannotOpenIsReportedAndTheReaderComesBack) {
    Screen s("[Items]\r\n1=0,0,r.gif,,,,DMFILE,docs/a.pdf\r\n2=0,0,r.gif,,,,DMINTERNET,http://"
             "x.org/\r\n");
    s.issue.write("docs/a.pdf", "%PDF");
    // With the desktop refusing to open, each click minimises the desktop, then brings it back and
    // reports the target.
    s.fake.shell.opens = false;
    const QString file = QFileInfo(s.issue.path()).canonicalFilePath() + "/docs/a.pdf";
    // The file is reported by its full canonical path, and the web address as written.
    for (const auto& [item, target] : {std::pair{"Item_1", file}, {"Item_2", "http://x.org/"}}) {
        s.fake.log.calls.clear();
        s.nav->ItemKlik(s.control(item));
        EXPECT_EQ(s.fake.log.matching("desktop"),
                  (QStringList{"desktop.minimise", "desktop.bringToFront"}));
        EXPECT_EQ(s.fake.dialogs.shown.back().text, QStringLiteral("Nelze otevřít ") + target);
    }
}

TEST(Items, InternetOfflineCdPlayerAndPictureShow) {
    Screen s("[Items]\r\n1=0,0,r.gif,,,,DMINTERNET,http://x/\r\n2=0,0,r.gif,,,,DMCDPLAYER,\r\n"
             "3=0,0,r.gif,,,r.gif,DMPICFS,\r\n4=0,0,r.gif,,,gone.jpg,DMPICFS,\r\n");
    s.fake.network.online = false;
    // While offline a question is asked: No cancels the opening, and Yes goes ahead with it.
    s.fake.dialogs.setNextAnswer(platform::MsgAnswer::No);
    s.nav->ItemKlik(s.control("Item_1"));
    EXPECT_TRUE(s.fake.log.matching("shell").isEmpty());
    EXPECT_EQ(s.fake.dialogs.shown.back().caption, QStringLiteral("Pracujete OFF-LINE"));
    s.fake.dialogs.setNextAnswer(platform::MsgAnswer::Yes);
    s.nav->ItemKlik(s.control("Item_1"));
    EXPECT_EQ(s.fake.log.matching("shell"), QStringList{"shell.open:http://x/:max"});

    s.fake.preferences.values = {{"Music", "CD"}};
    s.nav->ItemKlik(s.control("Item_2"));
    s.fake.preferences.values = {{"Music", "CD"}, {"PlayMusic", "0"}};
    s.nav->ItemKlik(s.control("Item_2"));
    // With Music set to CD, only one of the two clicks reaches the CD player; the clicks differ
    // only in PlayMusic being set to 0.
    EXPECT_EQ(s.fake.log.matching("cdplayer").size(), 1);

    s.nav->ItemKlik(s.control("Item_3"));
    const QStringList shows = s.fake.log.matching("piclist:");
    ASSERT_EQ(shows.size(), 1);
    // Fields 6 to 51, the command word in field 7 among them.
    EXPECT_EQ(shows[0], "piclist:r.gif|DMPICFS" + QString(44, u'|'));
    // Pictures/r.gif exists, so the viewer opens once. For item 4, the missing gone.jpg brings the
    // message and no second viewer.
    EXPECT_EQ(s.fake.log.matching("viewer").size(), 1);
    s.nav->ItemKlik(s.control("Item_4"));
    EXPECT_EQ(s.fake.dialogs.shown.back().text,
              QString::fromUtf8("Nebyl nalezen obrázek pro zobrazení ve FullScreenu"));
    EXPECT_EQ(s.fake.log.matching("viewer").size(), 1);
}

TEST(PoradiKomponenty, TextAfterTheFirstUnderscore) {
    EXPECT_EQ(navigation::Navigation::PoradiKomponenty("Item_12"), QStringLiteral("12"));
    EXPECT_EQ(navigation::Navigation::PoradiKomponenty("Rub_3_x"), QStringLiteral("3_x"));
    // A name with no underscore gives a null QString.
    EXPECT_EQ(navigation::Navigation::PoradiKomponenty("Panel1"), QString());
}
