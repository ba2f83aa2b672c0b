// SPDX-License-Identifier: GPL-2.0-or-later
#include "article/ArticleEngine.h"
#include "article/Errors.h"
#include "platform/fake/FakePlatform.h"
#include "screen/CursorTable.h"
#include "support/IssuePage.h"

#include <QFontMetrics>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace vellora;
using vellora::test::TempIssue;

namespace {

// The layout tests' page: an engine over an issue written on the spot.
using Page = test::IssuePage;

// The page a test expects, drawn with the canvas primitives themselves.
QImage drawn(int width, int height, const std::function<void(article::PageCanvas&)>& draw) {
    // Every expected page goes through the same order as the canvas tests at the end: reset to the
    // size, draw, finish, and only then read image().
    article::PageCanvas canvas;
    canvas.reset(width, height);
    draw(canvas);
    canvas.finish();
    return canvas.image();
}

// Fields not set here keep TFont2's defaults; bold and underline answer to the first and third
// letters of a #FONT style, as the tests pair X-- with bold and --X with underline.
article::TFont2 font(const char* name, int size, article::Colour colour, bool bold = false,
                     bool underline = false) {
    article::TFont2 f;
    f.Name = QString::fromLatin1(name);
    f.Size = size;
    f.Color = colour;
    f.Bold = bold;
    f.Underline = underline;
    return f;
}

// A bare canvas, never reset, is enough to measure text in a font.
int textWidth(const article::TFont2& f, const QString& text) {
    article::PageCanvas c;
    c.font = f;
    return c.textWidth(text);
}

// The height of a single x serves as one line's height in every expectation below.
int lineHeight(const article::TFont2& f) {
    article::PageCanvas c;
    c.font = f;
    return c.textHeight(QStringLiteral("x"));
}

// The most frequent colour in the rectangle other than black.
QColor dominant(const QImage& image, const QRect& r) {
    // Black is skipped as background and pixels outside the image are ignored. On a tie the colour
    // met first in map order, the smaller QRgb, wins, because only a strictly larger count
    // replaces it; with nothing lit the result is black.
    std::map<QRgb, int> count;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.rect().contains(x, y) && (image.pixel(x, y) & 0xFFFFFF) != 0)
                ++count[image.pixel(x, y)];
    QRgb best = 0;
    int most = 0;
    for (const auto& [rgb, n] : count)
        if (n > most) {
            best = rgb;
            most = n;
        }
    return QColor(best);
}

// White 10-point Verdana, the font a page starts with and the one #DEFTEXT brings back.
const article::TFont2 kDefault = font("Verdana", 10, 0xFFFFFF);

} // namespace

// A "#600" that is the whole first line fixes the page height at 600 pixels whatever the content;
// otherwise the height is the lines' total, never less than the panel's own height.
TEST(PageHeight, FixedMeasuredAndMinimum) {
    const int line = lineHeight(kDefault);
    QStringList longArticle;
    for (int i = 0; i < 100; ++i)
        longArticle << QStringLiteral("line %1").arg(i);
    const struct {
        const char* what;
        QStringList lines;
        int panelHeight;
        int expected;
    } cases[] = {
        {"#600 in a taller area", {"#600", "text"}, 700, 600},
        {"#600 on a long article", QStringList{"#600"} + longArticle, 480, 600},
        // An unknown command line takes no room.
        {"#600 with a blank after it", QStringList{"#600 "} + longArticle, 480, 100 * line},
        {"#600 on line 2", QStringList{"x", "#600"} + longArticle, 480, 101 * line},
        {"short article", {"one", "two"}, 480, 480},
        {"long article", longArticle, 480, 100 * line},
        {"empty article", {}, 300, 300},
    };
    for (const auto& c : cases) {
        Page page(581, c.panelHeight);
        // An empty article is written as a file of no bytes rather than as a list of lines.
        if (c.lines.isEmpty())
            page.issue.write("Texts/a.txt", "");
        else
            page.write("a.txt", c.lines);
        page.engine.Otevri_Clanek("a.txt", true, true);
        EXPECT_EQ(page.engine.page().PageHeight, c.expected) << c.what;
        EXPECT_EQ(page.engine.pageImage().size(), QSize(581, c.expected)) << c.what;
        // The scroll range is a tenth of the page height: 600 gives 60, 480 gives 48.
        EXPECT_EQ(page.engine.scroll().ScrollBar1Max, c.expected / 10) << c.what;
    }
}

// A panel only 10 pixels high forces the height to be measured: "small" counts at the default
// size, "big", the link line and "again" at 30 points, and the #FONT line and the #TXTLIMIT
// #RESETPOS line add nothing.
TEST(PageHeight, FontChangesAndLinkLinesAreMeasured) {
    Page page(581, 10);
    const auto big = font("Verdana", 30, 0xFFFFFF);
    page.open({"small", "#FONT Verdana,30,---,clRed", "big", "#LNKT link,CLANEK,a.txt",
               "#TXTLIMIT 5,100 #RESETPOS", "again"});
    EXPECT_EQ(page.engine.page().PageHeight, lineHeight(kDefault) + 3 * lineHeight(big));
}

// Colour values keep red in the low byte, so K$FF0000 draws blue and K255 red, while RED, an
// unknown name and an empty one draw white.
TEST(Colours, NamesNumbersAndUnknownNames) {
    const struct {
        const char* colour;
        QColor expected;
    } cases[] = {
        {"clRed", QColor(255, 0, 0)},       {"CLLIME", QColor(0, 255, 0)},
        {"xxNavy", QColor(0, 0, 128)},      {"K$FF0000", QColor(0, 0, 255)},
        {"K255", QColor(255, 0, 0)},        {"RED", QColor(255, 255, 255)},
        {"clBogus", QColor(255, 255, 255)}, {"", QColor(255, 255, 255)},
    };
    for (const auto& c : cases) {
        Page page;
        const QImage& img =
            page.open({QStringLiteral("#FONT Verdana,40,X--,%1").arg(c.colour), "IIII"});
        // A 40-point bold IIII covers enough of the top-left 200 by 60 pixels for its colour to
        // dominate.
        EXPECT_EQ(dominant(img, QRect(0, 0, 200, 60)), c.expected) << c.colour;
    }
}

// #TXTATTRIB OFF,clBlack runs a gradient toward black: each of five letters steps by 255 / 5 = 51
// from the start colour, so they come out 255, 204, 153, 102 and 51, the last not yet black.
TEST(Gradient, StepsEachLetterTowardTheEndColour) {
    Page page;
    const QImage& img = page.open({"#FONT Verdana,40,X--,clWhite #TXTATTRIB OFF,clBlack", "IIIII"});
    const auto f = font("Verdana", 40, 0xFFFFFF, true);
    // Letters are probed from the left margin at 10 in steps of one I's width less a pixel, each
    // probe inset 2 pixels on both sides to stay inside its letter.
    const int w = textWidth(f, "I") - 1;
    const int h = lineHeight(f);
    const int expected[] = {255, 204, 153, 102, 51};
    for (int i = 0; i < 5; ++i) {
        const QColor c = dominant(img, QRect(10 + i * w + 2, 0, w - 4, h));
        EXPECT_EQ(c, QColor(expected[i], expected[i], expected[i])) << "letter " << i + 1;
    }

    Page single;
    const QImage& one = single.open({"#FONT Verdana,40,X--,clYellow #TXTATTRIB OFF,clBlue", "I"});
    // A single letter shows only the start colour, yellow; 0x00FFFF below is that yellow with red
    // in the low byte.
    EXPECT_EQ(dominant(one, QRect(0, 0, 100, h)), QColor(255, 255, 0));
    EXPECT_EQ(single.engine.pageFont().Color, 0x00FFFFu); // restored after the line
}

// The centred x is the left margin plus half the spare room, truncated toward zero: a band of w +
// 1 gives 100 + 1/2 = 100, w - 3 gives 100 + (-3/2) = 99, and w + 40 gives 120.
TEST(Alignment, CentringTruncatesTowardZeroAndRightEndsAtTheMargin) {
    const QString text = QStringLiteral("Centred line");
    const int w = textWidth(kDefault, text);
    const struct {
        const char* what;
        int bandWidth;
        int expectedX;
    } cases[] = {
        {"exactly as wide as the band", w, 100},
        {"one pixel narrower", w + 1, 100},
        {"three pixels wider", w - 3, 99},
        {"wide band", w + 40, 120},
    };
    for (const auto& c : cases) {
        Page page;
        // The band runs from 100 to 100 + bandWidth, so its width is exactly bandWidth.
        const QImage& img = page.open(
            {QStringLiteral("#TXTLIMIT 100,%1 #ALIGN center").arg(100 + c.bandWidth), text});
        const QImage want = drawn(581, 480, [&](article::PageCanvas& canvas) {
            canvas.font = kDefault;
            canvas.textOut(c.expectedX, 0, text);
        });
        EXPECT_EQ(img, want) << c.what;
    }

    Page right;
    const QImage& img = right.open({"#ALIGN RIGHT", text});
    const QImage want = drawn(581, 480, [&](article::PageCanvas& canvas) {
        canvas.font = kDefault;
        // Right alignment ends the text 10 pixels before the 581-pixel page edge, the same margin
        // as on the left.
        canvas.textOut(581 - 10 - w, 0, text);
    });
    EXPECT_EQ(img, want);
}

TEST(TextAttributes, ShadowUnderlineAndDefText) {
    // The shadow is black, so a red line under it shows where it fell.
    Page page;
    const QImage& img = page.open({"#FONT Verdana,20,X--,clRed", "MMMMMMMM", "#RESETPOS",
                                   "#FONT Verdana,20,---,clWhite #TXTATTRIB ON,OFF", "Shadow"});
    // X-- draws bold. With the shadow on, the text is drawn first in black 3 pixels right and
    // down, then in its colour in place; #RESETPOS puts Shadow back at the top, over the red line.
    const QImage want = drawn(581, 480, [&](article::PageCanvas& c) {
        c.font = font("Verdana", 20, 0x0000FF, true);
        c.textOut(10, 0, "MMMMMMMM");
        c.font = font("Verdana", 20, 0x000000);
        c.textOut(13, 3, "Shadow");
        c.font = font("Verdana", 20, 0xFFFFFF);
        c.textOut(10, 0, "Shadow");
    });
    EXPECT_EQ(img, want);

    // An empty line takes underline away for good; a blank line does not.
    Page under;
    const auto u = font("Verdana", 20, 0xFFFFFF, false, true);
    const int h = lineHeight(u);
    const QImage& uimg =
        under.open({"#FONT Verdana,20,--X,clWhite", "Under", " ", "Under", "", "Under"});
    // The blank line still draws an underlined blank at row h, the empty line takes row 3h with
    // nothing drawn, and the last Under at 4h has lost its underline.
    const QImage uwant = drawn(581, 480, [&](article::PageCanvas& c) {
        c.font = u;
        c.textOut(10, 0, "Under");
        c.textOut(10, h, " ");
        c.textOut(10, 2 * h, "Under");
        c.font.Underline = false;
        c.textOut(10, 4 * h, "Under");
    });
    EXPECT_EQ(uimg, uwant);

    // #DEFTEXT: white 10-point Verdana at the left, the margins kept.
    Page def;
    // #DEFTEXT brings back the default font, left alignment and no shadow, but the left margin of
    // 50 from #TXTLIMIT stays.
    const QImage& dimg =
        def.open({"#FONT Arial,20,X--,clRed #ALIGN RIGHT #TXTLIMIT 50,400 #TXTATTRIB ON,clBlue",
                  "#DEFTEXT", "plain"});
    const QImage dwant = drawn(581, 480, [&](article::PageCanvas& c) {
        c.font = kDefault;
        c.textOut(50, 0, "plain");
    });
    EXPECT_EQ(dimg, dwant);
}

// #RESETPOS sends the next line back to the top, so with a new #TXTLIMIT the right column starts
// at y 0 beside the left one.
TEST(TwoColumns, ResetPosDrawsBesideTheFirstColumn) {
    Page page;
    const QImage& img = page.open({"#TXTLIMIT 10,280", "left one", "left two", "#RESETPOS",
                                   "#TXTLIMIT 300,570", "right one"});
    const int h = lineHeight(kDefault);
    const QImage want = drawn(581, 480, [&](article::PageCanvas& c) {
        c.font = kDefault;
        c.textOut(10, 0, "left one");
        c.textOut(10, h, "left two");
        c.textOut(300, 0, "right one");
    });
    EXPECT_EQ(img, want);
}

// Opening b.txt lays it out with the default font, left alignment and the 10-pixel margin, none of
// a.txt's settings, while GradientColor keeps what a.txt set.
TEST(NewPage, StartsFromTheDefaultsEveryTime) {
    Page page;
    page.open(
        {"#FONT Arial,30,XXX,clRed #ALIGN RIGHT #TXTLIMIT 200,300 #TXTATTRIB ON,clLime", "styled"});
    page.write("b.txt", {"plain"});
    page.engine.Otevri_Clanek("b.txt", true, true);
    const QImage want = drawn(581, 480, [&](article::PageCanvas& c) {
        c.font = kDefault;
        c.textOut(10, 0, "plain");
    });
    EXPECT_EQ(page.engine.pageImage(), want);
    EXPECT_EQ(page.engine.page().GradientColor, 0x00FF00u); // kept from the page before
}

// CR and CR LF each end a line, LF alone does not, and Ctrl-Z hides the rest: three lines, the
// third holding the LF.
TEST(LineEndings, CrAndCrLfAreTheSameAndCtrlZEnds) {
    Page page;
    page.issue.write("Texts/a.txt", "one\rtwo\r\nthree\nstill three\x1Ahidden\r\n");
    page.engine.Otevri_Clanek("a.txt", true, true);
    EXPECT_EQ(page.engine.text().LineCount, 3);
    // ArticleLines counts from 0, so value(2) is the third line.
    EXPECT_EQ(page.engine.text().ArticleLines.value(2), QStringLiteral("three\nstill three"));
}

TEST(History, RecordsOpeningsAndStartsOverAfter99) {
    Page page;
    page.write("a.txt", {"a"});
    page.write("b.txt", {"b"});
    page.engine.Otevri_Clanek("a.txt", true, true);
    // The scroll position at the moment another article opens is stored in the entry of the
    // article being left: a.txt keeps 7.
    page.engine.setScrollBar1Position(7);
    page.engine.Otevri_Clanek("C:\\texts\\b.txt", true, true); // the folder part is ignored
    EXPECT_EQ(page.engine.GetCountHF(), 2);
    EXPECT_EQ(page.engine.history().History[0].Position, 7);
    EXPECT_EQ(page.engine.history().History[1].FileName, QStringLiteral("b.txt"));
    EXPECT_EQ(page.engine.history().CurrentArticle, QStringLiteral("b.txt"));
    page.engine.Otevri_Clanek("b.txt", false, false); // the same article again
    // Opening the article already shown still adds an entry.
    EXPECT_EQ(page.engine.GetCountHF(), 3);
    EXPECT_FALSE(page.engine.history().StartSoundOn);

    // Openings 4 to 99 fill the history; the next one clears it and starts over with that article
    // as the only entry, at position 0.
    for (int i = 3; i < 99; ++i)
        page.engine.Otevri_Clanek("a.txt", true, true);
    EXPECT_EQ(page.engine.GetCountHF(), 99);
    page.engine.Otevri_Clanek("b.txt", true, true);
    EXPECT_EQ(page.engine.GetCountHF(), 1);
    EXPECT_EQ(page.engine.history().History[0].FileName, QStringLiteral("b.txt"));
    EXPECT_EQ(page.engine.history().History[0].Position, 0);
}

TEST(MissingArticle, ErrorArticleOrMessage) {
    Page page;
    page.write("a.txt", {"a"});
    page.engine.Otevri_Clanek("a.txt", true, true);
    // With no ErrorText set, a missing article only shows this message; the history and the
    // current article stay as they were.
    page.engine.Otevri_Clanek("missing.txt", true, true);
    ASSERT_EQ(page.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(page.fake.dialogs.shown[0].text,
              QString::fromUtf8("Nemohu nalézt článek (missing.txt)"));
    EXPECT_EQ(page.fake.dialogs.shown[0].caption, QStringLiteral("Soubor nenalezen"));
    EXPECT_EQ(page.fake.dialogs.shown[0].icon, platform::MsgIcon::Error);
    EXPECT_EQ(page.engine.GetCountHF(), 1);
    EXPECT_EQ(page.engine.history().CurrentArticle, QStringLiteral("a.txt"));

    // An ErrorText in the [Main] section of Sys/Engine.ini names an article opened in place of a
    // missing one, and that article enters the history under its own name.
    page.issue.write("Sys/Engine.ini", "[Main]\r\nErrorText=chyba.txt\r\n");
    page.write("chyba.txt", {"chyba"});
    page.engine.Otevri_Clanek("missing.txt", false, false);
    EXPECT_EQ(page.engine.GetCountHF(), 2);
    EXPECT_EQ(page.engine.history().History[1].FileName, QStringLiteral("chyba.txt"));
    EXPECT_TRUE(page.engine.history().StartSoundOn);

    // An error article named with a folder part that only exists there
    // must not send the reader round in circles.
    page.issue.write("Sys/Engine.ini", "[Main]\r\nErrorText=sub\\chyba2.txt\r\n");
    page.write("sub/chyba2.txt", {"x"});
    // Here the missing article gets a second message and the pointer ends on the default cursor
    // rather than going round in a loop.
    page.engine.Otevri_Clanek("missing.txt", true, true);
    EXPECT_EQ(page.fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(page.host.screenCursors.back(), screen::cursors::crDefault);
}

TEST(LayoutError, StopsAtTheCommandAndKeepsWhatWasDrawn) {
    Page page;
    page.write("old.txt", {"old"});
    page.engine.Otevri_Clanek("old.txt", true, true);
    const QImage& img = page.open({"first", "#TXTLIMIT 20, 30 ", "never"});
    ASSERT_EQ(page.fake.dialogs.shown.size(), 1u);
    EXPECT_TRUE(page.fake.dialogs.shown[0].text.contains("' 30 '"));
    ASSERT_TRUE(page.engine.lastFailure());
    EXPECT_EQ(page.engine.lastFailure()->line, 2);
    EXPECT_EQ(page.engine.lastFailure()->command, QStringLiteral("#TXTLIMIT"));
    // The history and the current article already moved on.
    EXPECT_EQ(page.engine.GetCountHF(), 2);
    EXPECT_EQ(page.engine.history().CurrentArticle, QStringLiteral("a.txt"));
    // What was drawn before the failing line stays: only "first".
    const QImage want = drawn(581, 480, [&](article::PageCanvas& c) {
        c.font = kDefault;
        c.textOut(10, 0, "first");
    });
    EXPECT_EQ(img, want);
    EXPECT_EQ(page.host.screenCursors.back(), screen::cursors::crDefault);

    // A size that is no number fails already while the page is measured:
    // the long page on show stays, with its height and its links, so the
    // scrolling goes on over what is shown.
    Page measuring;
    QStringList longer{"#LNKT link,CLANEK,a.txt"};
    for (int i = 0; i < 100; ++i)
        longer << "line";
    measuring.write("long.txt", longer);
    measuring.engine.Otevri_Clanek("long.txt", true, true);
    const QImage shown = measuring.engine.pageImage();
    const int height = measuring.engine.page().PageHeight;
    ASSERT_GT(height, 480);
    // "big" is no number for the size, so the failure comes while the page is measured
    // (beforePage), and the long page's height, image and links are kept.
    measuring.open({"#FONT Arial,big,---,clRed", "text"});
    ASSERT_TRUE(measuring.engine.lastFailure());
    EXPECT_EQ(measuring.engine.lastFailure()->line, 1);
    EXPECT_TRUE(measuring.engine.lastFailure()->beforePage);
    EXPECT_EQ(measuring.engine.page().PageHeight, height);
    EXPECT_EQ(measuring.engine.pageImage(), shown);
    EXPECT_TRUE(measuring.engine.links().Links[0].Used);
}

TEST(BadInput, LaysOutOrStopsWithoutCrashing) {
    // Each case is written straight as bytes; the only demands are an image and a page height of
    // at most 1 << 22, that is 4,194,304 pixels.
    QByteArray garbage;
    for (int i = 0; i < 20000; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    QString pieces, params = QStringLiteral("#LNKT a");
    for (int i = 0; i < 200; ++i)
        pieces += QStringLiteral("#FONT Arial,%1,---,clRed ").arg(8 + i % 20);
    for (int i = 0; i < 500; ++i)
        params += QStringLiteral(",p%1").arg(i);
    QByteArray many;
    for (int i = 0; i < 100000; ++i)
        many += "line\r\n";
    // Enough 2000-point lines to run past the range of an int.
    QByteArray millionBig = "#FONT Arial,2000\r\n";
    millionBig += QByteArray("x\r\n").repeated(1000000);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"binary garbage", garbage},
        {"a NUL byte", QByteArray("before\0after\r\n#FONT Arial\0,12\r\n", 31)},
        {"200 pieces", pieces.toLatin1()},
        {"500 parameters", params.toLatin1()},
        {"a megabyte line", QByteArray(1 << 20, 'w')},
        {"100,000 lines", many},
        {"huge font",
         "#FONT Arial,2147483647,XXX,clRed\r\nbig\r\n#FONT Arial,-40,---,K-1\r\nx\r\n"},
        {"a million huge lines", millionBig},
        {"a framed picture far right",
         "#BORDERS ON #SHADOWS ON\r\n#PICXY w.bmp,2147483640,0,x\r\n"},
        {"a picture far up", "#BORDERS ON\r\n#PICXY w.bmp,0,-2147483647,x\r\n"},
        {"a text link far right", "#LNKTXY abc,2147483646,0,X,y\r\n"},
        {"a picture link far down", "#LNKPXY w.bmp,0,2147483647,CLANEK,a.txt\r\n"},
        {"margins at the ends of the range",
         "#TXTLIMIT -2147483647,2147483647\r\n#ALIGN CENTER\r\nmiddle\r\n#ALIGN RIGHT\r\nend\r\n"
         "#PIC w.bmp\r\n"},
        {"a table far off", "#TABDATA t,p,a,b,2147483647\r\n#TAB 2147483647,2147483647\r\n"},
    };
    // An 8 by 8 white w.bmp gives the picture cases something to load.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::white);
    for (const auto& c : cases) {
        Page page;
        page.picture("w.bmp", small);
        page.issue.write("Texts/a.txt", c.bytes);
        page.engine.Otevri_Clanek("a.txt", true, true);
        EXPECT_FALSE(page.engine.pageImage().isNull()) << c.what;
        // Long, but within what the painter reaches at the largest scale.
        EXPECT_LE(page.engine.page().PageHeight, 1 << 22) << c.what;
    }
}

TEST(PageBudget, APictureDrawnOftenCountsOnceAndAPageStopsAtItsBudget) {
    // The layout decodes a picture once: every place it is drawn shares it.
    test::IssuePage page;
    QImage big(300, 200, QImage::Format_RGB32);
    big.fill(Qt::green);
    page.picture("big.bmp", big);
    page.open({"#PICXY big.bmp,0,0", "#PICXY big.bmp,10,10", "#PIC big.bmp,OFF"});
    std::set<qint64> pictures;
    int drawn = 0;
    // Each drawing op that carries a picture is counted, and cacheKey tells whether they share one
    // image: three draws, one key.
    for (const auto& op : page.engine.pageList().ops())
        if (!op.picture.isNull()) {
            ++drawn;
            pictures.insert(op.picture.cacheKey());
        }
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(pictures.size(), 1u);

    // A list of 1 MB holds one 400x400 picture forty times, not a second
    // picture beside it, and not thousands of text runs.
    QImage one(400, 400, QImage::Format_RGB32), other(400, 400, QImage::Format_RGB32);
    one.fill(Qt::red);
    other.fill(Qt::blue);
    // A 400 by 400 RGB32 picture takes 640,000 bytes. Forty draws of it fit in the 1,048,576-byte
    // budget because it counts once, but a second picture's 640,000 bytes more would not, so it
    // throws LayoutError.
    article::PageList list;
    list.setBudget(1 << 20);
    list.reset(QSize(800, 2000));
    for (int i = 0; i < 40; ++i)
        list.picture(QPoint(0, i * 10), one);
    EXPECT_THROW(list.picture(QPoint(0, 0), other), article::LayoutError);
    list.reset(QSize(800, 2000));
    article::TFont2 font;
    // A hundred thousand one-letter text runs must exhaust the same budget and throw as well.
    EXPECT_THROW(for (int i = 0; i < 100000; ++i)
                     list.text(font, QPoint(0, 12), 0, 16, QStringLiteral("x")),
                 article::LayoutError);
}

TEST(PageCanvas, LinesLeaveTheirEndAndRectanglesTheirFarEdges) {
    const QImage img = drawn(20, 20, [](article::PageCanvas& c) {
        c.penColor = 0xFFFFFF;
        c.moveTo(1, 1);
        c.lineTo(5, 1); // (1..4, 1)
        c.moveTo(1, 3);
        c.lineTo(4, 6);            // the diagonal (1,3) .. (3,5)
        c.rectangle(8, 8, 12, 11); // outline of x 8..11, y 8..10
        // fillRect fills x 14..15 and y 14..16, leaving out its far edges like rectangle, and
        // 0x0000FF comes out red because the low byte is red.
        c.fillRect(14, 14, 16, 17, 0x0000FF);
    });
    auto lit = [&](int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) != 0; };
    const struct {
        int x, y;
        bool on;
    } cases[] = {
        {1, 1, true},  {4, 1, true},   {5, 1, false},  {3, 5, true},    {4, 6, false},
        {8, 8, true},  {11, 8, true},  {12, 8, false}, {11, 10, true},  {8, 11, false},
        {9, 9, false}, {14, 14, true}, {15, 16, true}, {16, 14, false}, {14, 17, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lit(c.x, c.y), c.on) << c.x << "," << c.y;
    EXPECT_EQ(QColor(img.pixel(14, 14)), QColor(255, 0, 0));
}

TEST(PageCanvas, TextSitsAtItsCellCornerAsPlainQtDrawsIt) {
    // The oracle is plain Qt, with the font built here from what the page
    // means by it: 12 points at 96 pixels an inch are 16 pixels; whole
    // pixels of grey, no colour fringes, no kerning; and the cell's top-left
    // corner at (7, 5), so the baseline one ascent below it.
    article::PageCanvas canvas;
    canvas.reset(120, 40);
    canvas.font = font("Verdana", 12, 0xFFFFFF);
    canvas.textOut(7, 5, "Hello");
    canvas.finish();

    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(16);
    verdana.setKerning(false);
    verdana.setStyleStrategy(
        QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    verdana.setHintingPreference(QFont::PreferFullHinting);
    QImage expected(120, 40, QImage::Format_RGB32);
    expected.fill(Qt::black);
    QPainter p(&expected);
    p.setFont(verdana);
    p.setPen(Qt::white);
    // drawText takes the baseline, so the ascent is added to the cell's top at 5.
    p.drawText(QPoint(7, 5 + QFontMetrics(verdana).ascent()), "Hello");
    p.end();
    // The comparison is pixel for pixel, so any offset, colour fringe or kerning difference fails
    // it.
    EXPECT_EQ(canvas.image(), expected);
}

TEST(PageCanvas, ATabIsOneBlankCharacter) {
    article::PageCanvas c;
    c.font = font("Verdana", 10, 0xFFFFFF);
    // A tab measures as one blank, both inside a string and as a single character, and draws the
    // same pixels.
    EXPECT_EQ(c.textWidth("a\tb"), c.textWidth("a b"));
    EXPECT_EQ(c.charWidth(u'\t'), c.charWidth(u' '));
    c.reset(200, 20);
    c.textOut(0, 0, "a\tb");
    c.finish();
    const QImage tabbed = c.image();
    c.reset(200, 20);
    c.textOut(0, 0, "a b");
    c.finish();
    EXPECT_EQ(tabbed, c.image());
}
