// SPDX-License-Identifier: GPL-2.0-or-later
#include "article/ArticleEngine.h"
#include "platform/fake/FakePlatform.h"
#include "screen/CursorTable.h"
#include "support/IssuePage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

using namespace vellora;
using vellora::test::TempIssue;

namespace {

// A page with links; what following them asks for lands in the call log.
struct LinkPage : test::IssuePage {
    // The sound names here are what the log shows after "sound:", so a case expecting
    // "sound:video:1" depends on dmLinkVideo=video, and WWW and SOUBOR links both log "file".
    LinkPage() {
        issue.write("Sys/Engine.ini", "[EventsSounds]\r\ndmLinkOver=over\r\ndmLinkVideo=video\r\n"
                                      "dmLinkArchive=archive\r\ndmLinkPicFS=pics\r\n"
                                      "dmLinkFile=file\r\n");
    }
};

} // namespace

// Of 31 link lines only the first 30 are recorded. A hit needs x strictly right of Left and y
// strictly below Top and above Bottom, so points on the Left, Top or Bottom edge miss.
TEST(LinkTable, RecordsThirtyLinksWithStrictEdges) {
    LinkPage page;
    QStringList lines;
    // Each link starts 20 pixels below the previous one, so link i begins at y = i * 20 and
    // targets t<i>.txt; the 31st begins at y = 600.
    for (int i = 0; i < 31; ++i)
        lines << QStringLiteral("#LNKTXY L%1,0,%2,CLANEK,t%1.txt").arg(i).arg(i * 20);
    page.open(lines);
    int used = 0;
    // Summing Used counts the true entries, so 30 shows the table stops filling after thirty
    // links.
    for (const auto& l : page.engine.links().Links)
        used += l.Used;
    EXPECT_EQ(used, 30);
    EXPECT_EQ(page.engine.links().Links[29].Targets[0], QStringLiteral("t29.txt"));

    const auto& first = page.engine.links().Links[0];
    // Each case moves one pixel around the first link's corners; the last two probe x = 3 at y =
    // 605 inside the 31st link and y = 585 inside the 30th.
    const struct {
        int x, y, hit;
    } cases[] = {
        {first.Left, first.Top + 1, -1},
        {first.Left + 1, first.Top, -1},
        {first.Left + 1, first.Top + 1, 0},
        {first.Right - 1, first.Bottom - 1, 0},
        {first.Right - 1, first.Bottom, -1},
        {3, 30 * 20 + 5, -1}, // the 31st: drawn, inert
        {3, 29 * 20 + 5, 29},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page.engine.hitTest(c.x, c.y), c.hit) << c.x << "," << c.y;

    // Overlapping links: the earlier one wins.
    page.open({"#LNKTXY first,0,0,CLANEK,a.txt", "#LNKTXY second,5,5,CLANEK,b.txt"}, "o.txt");
    // The point (8, 8) lies inside both rectangles, one starting at (0, 0) and one at (5, 5).
    // Index 0 shows the search runs from the start and returns the first match.
    EXPECT_EQ(page.engine.hitTest(8, 8), 0);
}

// A link with 100 targets keeps exactly the first 45. Opening another article clears every slot,
// both the Used flag and the targets.
TEST(LinkTable, KeepsFortyFiveTargetsAndEmptiesOnTheNextArticle) {
    LinkPage page;
    // #LNKT takes the link text and the kind, here "pics" and PICFS, followed by the targets; 100
    // are appended.
    QString many = QStringLiteral("#LNKT pics,PICFS");
    for (int i = 1; i <= 100; ++i)
        many += QStringLiteral(",p%1.jpg").arg(i);
    page.open({many});
    // Index 44 is the 45th and last kept slot, which holds p45.jpg.
    EXPECT_EQ(page.engine.links().Links[0].Targets[44], QStringLiteral("p45.jpg"));
    page.open({"plain"}, "b.txt");
    EXPECT_FALSE(page.engine.links().Links[0].Used);
    EXPECT_TRUE(page.engine.links().Links[0].Targets[0].isEmpty());
}

TEST(Hover, CursorAndSoundOnceAcrossAdjacentLinks) {
    LinkPage page;
    // The second link starts at y = 14, so moving from y = 5 to y = 16 goes from one link straight
    // into the next without crossing empty page.
    page.open({"#LNKTXY one,0,0,CLANEK,a.txt", "#LNKTXY two,0,14,CLANEK,a.txt"});
    // The hover-scroll bands are the top and bottom 40 pixels of the panel, so 200 pixels down
    // keeps these moves to link hovering only.
    const int mid = page.engine.page().Panel1.top() + 200; // outside the scroll bands
    page.engine.TxtImageMouseMove(5, 5, mid);
    page.engine.TxtImageMouseMove(6, 5, mid);
    EXPECT_EQ(page.host.pageCursor, screen::cursors::crHandPoint);
    page.engine.TxtImageMouseMove(5, 16, mid); // straight onto the next link
    // The point (300, 300) is off both links, so the cursor returns to default and the next entry
    // counts as a new hover.
    page.engine.TxtImageMouseMove(300, 300, mid);
    EXPECT_EQ(page.host.pageCursor, screen::cursors::crDefault);
    page.engine.TxtImageMouseMove(5, 5, mid);
    // Only two hover sounds are logged: one on first entering link one and one on returning after
    // empty space. The repeat move and the jump to the adjacent link add none.
    EXPECT_EQ(page.fake.log.matching("sound"), (QStringList{"sound:over:1", "sound:over:1"}));
}

// Kind words match regardless of case. Folders in targets are dropped and the file is looked up by
// name in Videos, RARs or Pictures; a missing archive falls back to RARs/Prog_1.rar. A sound name
// loses its folder and extension, and the full-screen list always has 45 fields joined by '|'. A
// missing video or picture brings a message; for a picture that also means no sound and no viewer.
TEST(Activation, EachKindDoesItsOwnThing) {
    const struct {
        const char* link;
        QStringList expected;
    } cases[] = {
        {"VIDEO,c:\\films\\clip.avi", {"sound:video:1", "video:clip.avi"}},
        {"video,none.avi",
         {"sound:video:1", QString::fromUtf8("dialogs.message:Videosoubor nelze nalézt")}},
        {"ARCHIV,x\\game.rar", {"sound:archive:1", "archive:RARs/game.rar:RARs"}},
        {"ARCHIV,none.rar", {"sound:archive:1", "archive:RARs/Prog_1.rar:RARs"}},
        {"ZVUK,sub\\bell.WAV", {"sound:bell:1"}},
        {"ZVUK,bell", {"sound:bell:1"}},
        {"PICFS,pic.jpg,two.jpg",
         {"piclist:pic.jpg|two.jpg" + QString(43, u'|'), "sound:pics:1", "viewer"}},
        {"PICFS,none.jpg",
         {"piclist:none.jpg" + QString(44, u'|'),
          QString::fromUtf8("dialogs.message:Nebyl nalezen obrázek pro zobrazení ve FullScreenu")}},
        {"WWW,http://example.org/a b", {"sound:file:1", "shell.open:http://example.org/a b"}},
        {"SOUBOR,..\\..\\etc\\passwd", {"sound:file:1"}}, // outside the issue: refused
        {"SOUBOR,javascript:alert(1)", {"sound:file:1"}},
    };
    // A fresh page for each case keeps one case's log and files out of the next; the three files
    // written are the targets that exist.
    for (const auto& c : cases) {
        LinkPage page;
        page.issue.write("Videos/clip.avi", "x");
        page.issue.write("RARs/game.rar", "x");
        page.issue.write("Pictures/pic.jpg", "x");
        page.open({QStringLiteral("#LNKTXY link,0,0,%1").arg(QString::fromUtf8(c.link))});
        // The point (3, 3) lies inside the link, which starts at 0, 0.
        page.click(3, 3);
        EXPECT_EQ(page.fake.log.calls, c.expected) << c.link;
    }
}

TEST(Activation, ArticleLinksAndSteppingBack) {
    LinkPage page;
    QStringList tall;
    for (int i = 0; i < 200; ++i)
        tall << QStringLiteral("line %1").arg(i);
    // The return link names a full path with the kind in lower case, yet it leads back to a.txt:
    // the folder and the case are both ignored.
    page.issue.write("Texts/b.txt", "#LNKTXY back,0,0,clanek,c:\\x\\a.txt\r\n");
    // The 200 extra lines make the article taller than the panel, so scroll position 25 gives a
    // negative offset.
    page.open(QStringList{"#LNKTXY next,0,0,CLANEK,folder\\b.txt"} + tall);
    page.engine.setScrollBar1Position(25);
    const int offset = page.engine.scroll().TxtImageTop;
    EXPECT_LT(offset, 0);
    page.click(3, 3);
    EXPECT_EQ(page.engine.history().CurrentArticle, QStringLiteral("b.txt"));
    // History stores the scroll position of the article being left, 25 here, so stepping back can
    // restore it.
    EXPECT_EQ(page.engine.history().History[0].Position, 25);
    EXPECT_TRUE(page.engine.history().StartSoundOn);

    // A right click steps back one article and restores both the stored position and the same
    // pixel offset. It clears StartSoundOn, so the article sound is not allowed to play.
    page.engine.TxtImageMouseDown(Qt::RightButton, 0, 0);
    EXPECT_EQ(page.engine.history().CurrentArticle, QStringLiteral("a.txt"));
    EXPECT_EQ(page.engine.GetCountHF(), 1);
    EXPECT_EQ(page.engine.scroll().ScrollBar1Position, 25);
    EXPECT_EQ(page.engine.scroll().TxtImageTop, offset);
    EXPECT_FALSE(page.engine.history().StartSoundOn);
    page.engine.TxtImageMouseDown(Qt::RightButton, 0, 0); // one article: nothing
    EXPECT_EQ(page.engine.GetCountHF(), 1);
}

TEST(LinkLayout, FlowLinksAlignAndTextContinuesInThePageFont) {
    LinkPage page;
    // "#ALIGN SOMEWHERE" is not a known alignment, so the next flow link falls back to the left
    // margin. A "c" in place of x centres the #LNKTXY link.
    page.open({"#ALIGN RIGHT #LNKFONT Verdana,14,X-X,clRed", "#LNKT right,CLANEK,a.txt",
               "#ALIGN SOMEWHERE", "#LNKT left,CLANEK,a.txt", "#LNKTXY centred,c,100,X,y"});
    // The canvas measures "right" before its font is changed, as the page's own text is measured;
    // then it switches to the link font.
    article::PageCanvas measure;
    const int wPage = measure.textWidth("right");
    measure.font = page.engine.page().LinkFont;
    const auto& links = page.engine.links().Links;
    // Right-aligned by the width in the page font, drawn in the link font.
    EXPECT_EQ(links[0].Left, 571 - wPage);
    EXPECT_EQ(links[0].Right - links[0].Left, measure.textWidth("right"));
    EXPECT_EQ(links[1].Left, 10);
    // Flow links stack, and the first sits at y = 0, so the second one's top equals the first
    // one's height.
    EXPECT_EQ(links[1].Top, links[0].Bottom - links[0].Top);
    // Centring uses the 561-pixel width between x = 10 and 571; for example, a 61-pixel link
    // starts at 10 + (561 - 61) / 2 = 260.
    EXPECT_EQ(links[2].Left, 10 + (561 - measure.textWidth("centred")) / 2);
    EXPECT_EQ(page.engine.pageFont(), article::ArticleEngine::defaultFont());
}

TEST(Scrolling, PositionToOffset) {
    const struct {
        int pageHeight, panelHeight, position, offset;
    } cases[] = {
        {1000, 480, 25, -130}, {1000, 480, 100, -520}, {1000, 480, 0, 0},
        {600, 700, 60, 100}, // a "#600" page in a taller text area moves down
        {9, 5, 0, 0},        // maximum 0
    };
    // The cases agree with an offset of -(pageHeight - panelHeight) * position / max, where max =
    // pageHeight / 10. For 1000 and 480, 25 of 100 gives -130. For 600 and 700 the difference is
    // negative, so 60 of 60 gives +100. A 9-pixel page has max 0 and stays at 0.
    for (const auto& c : cases) {
        LinkPage page;
        page.openTall(c.pageHeight, c.panelHeight);
        ASSERT_EQ(page.engine.page().PageHeight, c.pageHeight);
        EXPECT_EQ(page.engine.scroll().ScrollBar1Max, c.pageHeight / 10);
        page.engine.setScrollBar1Position(c.position);
        page.engine.ScrollBar1Change();
        EXPECT_EQ(page.engine.scroll().TxtImageTop, c.offset) << c.pageHeight << " " << c.position;
    }
}

TEST(Scrolling, HoverBandsAndTheirSteps) {
    LinkPage page;
    page.openTall(1000);
    const QRect p = page.engine.page().Panel1; // 200,88 577x480
    // The step is the pointer's depth into a 40-pixel band. In the bottom band (tag 2), 39 rows
    // above the panel's end gives 1 and the last row gives 39. In the top band (tag 1), the top
    // row gives 40 and 39 rows down gives 1.
    const struct {
        int screenY, tag, step;
        bool on;
    } cases[] = {
        {p.top() + p.height() - 39, 2, 1, true},
        {p.top() + p.height() - 1, 2, 39, true},
        {p.top(), 1, 40, true},
        {p.top() + 39, 1, 1, true},
        {p.top() + 200, 0, 0, false},
    };
    for (const auto& c : cases) {
        // Stopping first keeps the previous case's scrolling from carrying over.
        page.engine.stopHoverScroll();
        page.engine.TxtImageMouseMove(300, 300, c.screenY);
        EXPECT_EQ(page.engine.hoverScrolling(), c.on) << c.screenY;
        if (c.on) {
            EXPECT_EQ(page.engine.scroll().Tmr_ScrollTag, c.tag) << c.screenY;
            EXPECT_EQ(page.engine.scroll().ScrollStep, c.step) << c.screenY;
        }
    }
}

TEST(Scrolling, TicksStopAtTheEndsAndWhenThePointerLeaves) {
    LinkPage page;
    page.openTall(1000);
    const QRect p = page.engine.page().Panel1;
    page.host.pointer = QPoint(400, 560);
    page.engine.TxtImageMouseMove(300, 300, p.top() + p.height() - 1); // 39 toward the end
    for (int i = 0; i < 20; ++i)
        page.engine.Tmr_ScrollTimer();
    EXPECT_EQ(page.engine.scroll().TxtImageTop, 480 - 1000);
    EXPECT_FALSE(page.engine.hoverScrolling()); // at the end the timer rests

    page.engine.TxtImageMouseMove(300, 300, p.top() + 1); // 39 toward the top
    page.host.pointer = QPoint(100, 100);                 // outside: one more step, then off
    page.engine.Tmr_ScrollTimer();
    EXPECT_EQ(page.engine.scroll().TxtImageTop, 480 - 1000 + 39);
    EXPECT_FALSE(page.engine.hoverScrolling());
    // Direct ticks still step toward the top after hover scrolling stops. From -481, thirteen
    // steps of 39 reach 0, where the offset clamps.
    for (int i = 0; i < 20; ++i)
        page.engine.Tmr_ScrollTimer();
    EXPECT_EQ(page.engine.scroll().TxtImageTop, 0);

    // Wheel and keys: between the top and the end, the position untouched.
    page.engine.scrollBy(-10000);
    // scrollBy clamps in both directions: -10000 stops at -520 and +10000 stops at 0.
    EXPECT_EQ(page.engine.scroll().TxtImageTop, 480 - 1000);
    page.engine.scrollBy(10000);
    EXPECT_EQ(page.engine.scroll().TxtImageTop, 0);
    EXPECT_EQ(page.engine.scroll().ScrollBar1Position, 0);
}

TEST(Scrolling, APointerMovingInTheBandKeepsTheBeat) {
    LinkPage page;
    page.openTall(3000);
    const QRect p = page.engine.page().Panel1;
    // QRect::bottom() is top + height - 1, so five rows above it is 34 pixels into the bottom
    // band.
    page.host.pointer = QPoint(400, p.bottom() - 5);
    // Pointer moves every 5 ms for 200 ms, faster than the 16 ms tick.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200) {
        page.engine.TxtImageMouseMove(300, 300, p.bottom() - 5);
        // processEvents lets the engine's timer fire between moves. The offset only drops below 0
        // if each move leaves the running 16 ms timer alone rather than restarting it.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    EXPECT_LT(page.engine.scroll().TxtImageTop, 0);
}

TEST(Scrolling, ATickAtTheEndDrawsNothing) {
    LinkPage page;
    page.openTall(1000);
    page.host.pointer = QPoint(400, 560);
    const QRect p = page.engine.page().Panel1;
    // host.scrolls counts scrolling redraws; it is reset so the checks count only what follows.
    page.host.scrolls = 0;
    page.engine.TxtImageMouseMove(300, 300, p.top() + 1); // toward the top, already there
    // At the top with the step pointing upward there is nothing to move, so nothing is drawn and
    // the timer stops.
    page.engine.Tmr_ScrollTimer();
    EXPECT_EQ(page.host.scrolls, 0);
    EXPECT_FALSE(page.engine.hoverScrolling()); // resting costs nothing
    page.engine.scrollBy(-50); // the wheel moves the page: back to the top by itself
    // The pointer is still in the top band, so moving the page away from the top rearms the timer.
    EXPECT_TRUE(page.engine.hoverScrolling());
    page.engine.Tmr_ScrollTimer();
    page.engine.Tmr_ScrollTimer();
    // Two steps of 39 take -50 to -11, and then the offset clamps at 0.
    EXPECT_EQ(page.engine.scroll().TxtImageTop, 0);
    page.host.scrolls = 0;
    page.engine.TxtImageMouseMove(300, 300, p.bottom()); // toward the end: it moves
    page.engine.Tmr_ScrollTimer();
    EXPECT_EQ(page.host.scrolls, 1);
    // Far past the end, scrollBy clamps at the bottom, so the next tick has nothing to draw.
    page.engine.scrollBy(-100000);
    const int before = page.host.scrolls;
    page.engine.Tmr_ScrollTimer(); // at the end now
    EXPECT_EQ(page.host.scrolls, before);
}

TEST(ArticleSound, TheMarkupAsksForItWithTheArticleAndWhetherItMayPlay) {
    LinkPage page;
    page.write("b.txt", {"#SOUND zvon", "b"});
    page.open({"#SOUND fanfara", "#LNKTXY next,0,0,CLANEK,b.txt"});
    page.click(3, 3);
    page.engine.TxtImageMouseDown(Qt::RightButton, 0, 0); // back: no sound
    // Each entry holds the sound, the article and whether it may play: 1 for opening a.txt and for
    // following to b.txt, and 0 for stepping back.
    EXPECT_EQ(page.fake.log.matching("StartSound"),
              (QStringList{"StartSound:fanfara:a.txt:1", "StartSound:zvon:b.txt:1",
                           "StartSound:fanfara:a.txt:0"}));
}
