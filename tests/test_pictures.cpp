// SPDX-License-Identifier: GPL-2.0-or-later
#include "IssueAssets.h"
#include "article/ArticleEngine.h"
#include "platform/fake/FakePlatform.h"
#include "support/IssuePage.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace vellora;
using vellora::test::TempIssue;

namespace {

QByteArray bmp(QSize size, QColor colour) {
    return test::solidPicture(size, colour, "BMP");
}

// A page with a white, a blue and a green picture to place.
struct PicturePage : test::IssuePage {
    // pic.bmp is 100x50 and w200.jpg is 200x40; the tests below work their expected coordinates
    // out from these sizes. The BMPs are written as raw bytes, the JPEG from a QImage through
    // picture().
    PicturePage() {
        issue.write("Pictures/white.bmp", bmp({8, 8}, Qt::white));
        issue.write("Pictures/pic.bmp", bmp({100, 50}, Qt::blue));
        QImage j(200, 40, QImage::Format_RGB32);
        j.fill(Qt::green);
        picture("w200.jpg", j);
    }
};

QColor at(const QImage& img, int x, int y) {
    return QColor(img.pixel(x, y));
}

} // namespace

// Picture at 20,30 of 100x50 covers x 20–119, y 30–79. The shadow's strips lie 10 pixels out,
// offset 10: right x 120–129, y 40–89; below y 80–89 from x 30. In both strips the cases expect
// black at even columns (120, 128, 30, 32) and white at odd ones (121, 129, 31) and just outside.
TEST(Shadow, TwoStripsWithTheirOwnParity) {
    PicturePage page;
    const QImage& img =
        page.open({"#BCK white.bmp,STRETCH", "#SHADOWS ON", "#PICXY pic.bmp,20,30"});
    const QColor black(Qt::black), white(Qt::white);
    const struct {
        int x, y;
        QColor expected;
    } cases[] = {
        {120, 40, black}, {128, 89, black}, {121, 40, white}, {120, 39, white},
        {120, 90, white}, {129, 60, white}, {30, 80, black},  {32, 89, black},
        {31, 80, white},  {28, 85, white},  {30, 90, white},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(img, c.x, c.y), c.expected) << c.x << "," << c.y;
}

// "#BORDERS ON" after OFF brings back the earlier clWhite, so both pictures expect the same
// pixels, and BorderColor is still white at the end.
TEST(Border, TwoToneEdgesAndTheUnpaintedCorner) {
    PicturePage page;
    const QImage& img =
        page.open({"#BCK white.bmp,STRETCH", "#BORDERS clWhite", "#PICXY pic.bmp,20,30",
                   "#BORDERS OFF", "#BORDERS ON", "#PICXY pic.bmp,200,30"});
    const QColor grey(225, 225, 225), white(Qt::white), blue(Qt::blue);
    for (int x0 : {20, 200}) {
        EXPECT_EQ(at(img, x0, 30), white); // top and left on the picture
        EXPECT_EQ(at(img, x0 + 99, 30), white);
        // Top and left edges overwrite the picture's own first row and column. Right and bottom
        // edges sit one pixel outside it, in grey 225. The bottom-right corner pixel is left
        // unpainted.
        EXPECT_EQ(at(img, x0 + 100, 30), grey); // right edge outside the picture
        EXPECT_EQ(at(img, x0 + 100, 79), grey);
        EXPECT_EQ(at(img, x0 + 50, 80), grey); // bottom edge outside
        EXPECT_EQ(at(img, x0 + 50, 50), blue);
        EXPECT_EQ(at(img, x0 + 100, 80), white); // the corner: the background shows
    }
    EXPECT_EQ(page.engine.page().BorderColor, 0xFFFFFFu);

    // A black border stays black on all four edges.
    PicturePage black;
    const QImage& bimg =
        black.open({"#BCK white.bmp,STRETCH", "#BORDERS clBlack", "#PICXY pic.bmp,20,30"});
    // (120,40) is on the right edge and (50,80) on the bottom edge, both outside the picture. With
    // black, both keep the border colour instead of turning grey.
    EXPECT_EQ(at(bimg, 120, 40), QColor(Qt::black));
    EXPECT_EQ(at(bimg, 50, 80), QColor(Qt::black));
}

TEST(Caption, BracketOpenAtTheTopAndTheFontRestored) {
    PicturePage page;
    const QImage& img = page.open({"#FONT Arial,14,X--,clRed", "#PICXY pic.bmp,20,30,Popisek",
                                   "#PIC pic.bmp,Druhý", "after"});
    // The caption is measured with a default canvas set to italic, so the test expects captions in
    // that font, not the page's Arial 14. The second caption starts 2 pixels below the first
    // caption's text.
    article::PageCanvas m;
    m.font.Italic = true;
    const int y1 = 30 + 50 + 2;
    const int y2 = y1 + m.textHeight("Popisek") + 2;
    EXPECT_EQ(at(img, 20, y1 + 1), QColor(Qt::white));  // left side of the bracket
    EXPECT_EQ(at(img, 60, y2), QColor(Qt::white));      // its bottom
    EXPECT_EQ(at(img, 120, y2 - 1), QColor(Qt::white)); // its right side
    // The page background here is black. The bracket's top row, right under the picture, stays
    // unpainted.
    EXPECT_EQ(at(img, 60, 30 + 50), QColor(Qt::black)); // open at the top
    EXPECT_EQ(page.engine.pageFont().Name, QStringLiteral("Arial"));
    EXPECT_TRUE(page.engine.pageFont().Bold);
    // X-- set bold, and clRed is held as 0x0000FF. After the captions the page font is back to
    // Arial, bold and red.
    EXPECT_EQ(page.engine.pageFont().Color, 0x0000FFu);
}

TEST(Placement, FlowAlignmentAndFixedCentre) {
    PicturePage page;
    page.open({"#ALIGN CENTER", "#PIC w200.jpg", "#ALIGN JUSTIFY", "#PIC w200.jpg", "#DEFTEXT",
               "#PIC w200.jpg", "#ALIGN RIGHT", "#PIC w200.jpg", "#PICXY w200.jpg,c,300"});
    const QImage& img = page.engine.pageImage();
    auto green = [&](int x, int y) { return at(img, x, y).green() > 200; };
    // The flow pictures stack 40 pixels apart: y 0, 40, 80 and 120.
    EXPECT_TRUE(green(190, 5)); // centred: 10 + (561 - 200) div 2
    EXPECT_FALSE(green(189, 5));
    EXPECT_TRUE(green(190, 45)); // JUSTIFY centres pictures, no gap below the first
    EXPECT_TRUE(green(10, 85));  // "Left" after #DEFTEXT
    EXPECT_FALSE(green(9, 85));
    EXPECT_TRUE(green(570, 125)); // right-aligned: ends at 571
    EXPECT_FALSE(green(571, 125));
    EXPECT_TRUE(green(300, 310)); // C: (600 - 200) div 2 + 100
    EXPECT_FALSE(green(299, 310));
    // Only the four flow pictures move PosY (4 × 40 = 160). The #PICXY picture at y 300 leaves it
    // alone.
    EXPECT_EQ(page.engine.page().PosY, 160);
}

TEST(GifPictures, MissingRepeatsTheLastAndFixedGifIsAnError) {
    PicturePage page;
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    page.issue.write("Pictures/a.gif", assets::writeGif({red}));
    page.issue.write("Pictures/broken.gif", "GIF89a broken");
    // "A.GIF" must find the file written as a.gif. Every GIF is 20 high. The first missing GIF
    // repeats a.gif at y 20–39, and the second missing one adds another 20; with the broken one
    // adding nothing, PosY ends at 60.
    page.open({"#ALIGN LEFT", "#PIC A.GIF", "#PIC gone.gif", "#PIC broken.gif", "#PIC gone.gif"});
    const QImage& img = page.engine.pageImage();
    EXPECT_EQ(at(img, 15, 25), QColor(Qt::red)); // the missing one drew the last GIF
    EXPECT_EQ(page.engine.page().PosY, 60);      // the broken one moved nothing
    EXPECT_TRUE(page.fake.dialogs.shown.empty());

    PicturePage first;
    first.open({"#PIC gone.gif", "text"});
    // With no earlier GIF to repeat, a missing one adds nothing. Only the text line moves PosY.
    EXPECT_EQ(first.engine.page().PosY, article::PageCanvas().textHeight("x"));

    PicturePage fixed;
    fixed.issue.write("Pictures/a.gif", assets::writeGif({red}));
    // The same GIF that works with #PIC fails with #PICXY. The failure names the command.
    fixed.open({"#PICXY a.gif,10,10"});
    ASSERT_TRUE(fixed.engine.lastFailure());
    EXPECT_EQ(fixed.engine.lastFailure()->command, QStringLiteral("#PICXY"));
}

TEST(Table, RatingSegmentsAndNumberPlacement) {
    // Score maps to score div 5 lit segments of 20: 4 lights none, 5 lights one, 99 lights 19 and
    // 100 lights all.
    const struct { int score, yellow; } cases[] = {{0, 0}, {4, 0}, {5, 1}, {99, 19}, {100, 20}};
    for (const auto& c : cases) {
        PicturePage page;
        const QImage& img = page.open(
            {QStringLiteral("#TABDATA Hra,Firma,486,Pentium,%1").arg(c.score), "#TAB 50,100"});
        int yellow = 0;
        // Segment i is sampled at x 50 + 8i − 3 on row 258, 158 below the table's top at y 100.
        for (int i = 1; i <= 20; ++i)
            yellow += at(img, 50 + 8 * i - 3, 100 + 158) == QColor(Qt::yellow);
        EXPECT_EQ(yellow, c.yellow) << c.score;
        EXPECT_EQ(at(img, 50 + 8 * 20 - 3, 258),
                  c.yellow == 20 ? QColor(Qt::yellow) : QColor(24, 24, 24))
            << c.score;

        // The rating number ends at x + 195, or x + 200 from 100 on.
        int right = -1;
        // Scans a box left of x 260 for reddish pixels of the number. The rightmost one must land
        // within 3 pixels of the expected end.
        for (int x = 50 + 168; x < 50 + 210; ++x)
            for (int y = 100 + 150; y < 100 + 168; ++y)
                if (QColor(img.pixel(x, y)).red() > 128 && QColor(img.pixel(x, y)).blue() < 100)
                    right = std::max(right, x);
        const int end = 50 + (c.score < 100 ? 195 : 200);
        EXPECT_LE(right, end) << c.score;
        EXPECT_GE(right, end - 3) << c.score;
    }
}

TEST(Table, CentredByTheTitleAndTheFontRestored) {
    PicturePage page;
    page.open(
        {"#FONT Arial,9,--X,clAqua", "#TABDATA Titulek,85,a,b,85", "#tab c,0,clRed", "after"});
    article::PageCanvas m;
    m.font.Bold = true;
    // The title is measured in the default canvas font made bold. "c" centres the table so the
    // title's middle is at x 400.
    const int x = 400 - m.textWidth("Titulek") / 2;
    // The body box's top edge, two pixels wide, in the frame colour.
    const QImage& img = page.engine.pageImage();
    // A two-pixel pen on row 29 covers rows 28 and 29, as the platform's
    // wide pens do.
    EXPECT_NE(at(img, x + 100, 27), QColor(Qt::red));
    // Rows 27 and 30 are checked as not red, so the frame line is exactly two rows thick.
    EXPECT_EQ(at(img, x + 100, 28), QColor(Qt::red));
    EXPECT_EQ(at(img, x + 100, 29), QColor(Qt::red));
    EXPECT_NE(at(img, x + 100, 30), QColor(Qt::red));
    EXPECT_EQ(page.engine.pageFont().Name, QStringLiteral("Arial"));
    // --X set underline. It is still on after the table, so the table's own font does not leak
    // out.
    EXPECT_TRUE(page.engine.pageFont().Underline);
    EXPECT_EQ(page.engine.page().Tabulka.Producer, QStringLiteral("85"));

    PicturePage bad;
    bad.open({"#TABDATA a,b,c,d,lots", "#TAB 1,1"});
    ASSERT_TRUE(bad.engine.lastFailure());
    // "lots" is no number, so the command fails. The fourth field is already stored by then.
    EXPECT_EQ(bad.engine.page().Tabulka.RecConfig, QStringLiteral("d")); // stored before the error
}

TEST(Background, TilesStretchAndModes) {
    PicturePage page;
    QImage tile(100, 300, QImage::Format_RGB32);
    tile.fill(Qt::darkGray);
    tile.setPixel(0, 0, qRgb(255, 0, 0));
    tile.save(page.issue.file("Pictures/tile.bmp"), "BMP");
    QStringList tall = {"#600", "#BCK tile.bmp,tile"};
    const QImage& img = page.open(tall);
    ASSERT_EQ(img.height(), 600);
    // The 100x300 tile has red only at its corner, so red must recur every 100 across and 300
    // down, over a page #600 made 600 tall.
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 5; ++c)
            EXPECT_EQ(at(img, c * 100, r * 300), QColor(Qt::red)) << c << "," << r;

    PicturePage normal;
    // NORMAL draws the 100x50 picture once at the top-left over earlier text and leaves the black
    // page beyond x 100. These checks hold with the unknown mode "sideways" following it.
    const QImage& n = normal.open({"text", "#BCK pic.bmp,NORMAL", "#BCK pic.bmp,sideways"});
    EXPECT_EQ(at(n, 5, 5), QColor(Qt::blue)); // covers the text laid out before
    EXPECT_EQ(at(n, 105, 5), QColor(Qt::black));

    PicturePage stretch;
    const QImage& s = stretch.open({"#BCK pic.bmp,Stretch"});
    // Stretch must reach at least (580,479), so the 100x50 picture fills the page area.
    EXPECT_EQ(at(s, 580, 479), QColor(Qt::blue));

    PicturePage missing;
    missing.open({"#BCK none.jpg,TILE"});
    EXPECT_TRUE(missing.engine.lastFailure());
}

// In a BMP's info header, bytes 18 and 22 hold width and height, and byte 28 holds bits per pixel.
// Both pictures carry only 2x2 pixels of data behind the changed header.
TEST(BadPictures, ErrorsNotCrashes) {
    QByteArray huge = bmp({2, 2}, Qt::red);
    // Claim 30000 x 30000 in the header.
    qToLittleEndian<qint32>(30000, huge.data() + 18);
    qToLittleEndian<qint32>(30000, huge.data() + 22);
    QByteArray absurd = bmp({2, 2}, Qt::red); // found by the bitmap fuzzer
    qToLittleEndian<qint32>(-2147483647, absurd.data() + 18);
    qToLittleEndian<qint32>(2147483647, absurd.data() + 22);
    qToLittleEndian<quint16>(65535, absurd.data() + 28);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"trunc.jpg", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)},
        {"trunc.bmp", bmp({50, 50}, Qt::red).left(80)},
        {"empty.bmp", QByteArray()},
        {"huge.bmp", huge},
        {"absurd.bmp", absurd},
    };
    // Each bad file gets its own page, so one failure cannot hide another. Each must end with a
    // recorded failure and no crash.
    for (const auto& c : cases) {
        PicturePage p;
        p.issue.write("Pictures/" + QString::fromLatin1(c.name), c.bytes);
        p.open({QStringLiteral("#PIC %1").arg(QLatin1String(c.name))});
        EXPECT_TRUE(p.engine.lastFailure()) << c.name;
    }
    PicturePage tiny;
    tiny.issue.write("Pictures/one.bmp", bmp({1, 1}, Qt::red));
    // A 1x1 picture must work both placed and tiled without any failure.
    tiny.open({"#PIC one.bmp", "#BCK one.bmp,TILE"});
    EXPECT_FALSE(tiny.engine.lastFailure());
}
