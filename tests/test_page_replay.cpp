// SPDX-License-Identifier: GPL-2.0-or-later
// Pages as --render writes them, checked against pictures kept in the
// source tree. VELLORA_REWRITE_GOLDEN=1 writes the pictures anew instead.
#include "article/PageBands.h"
#include "config/IssueConfig.h"
#include "config/Options.h"
#include "editor/Render.h"
#include "platform/fake/FakePlatform.h"
#include "support/IssuePage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace vellora;

namespace {

const QString kGolden = QStringLiteral(VELLORA_GOLDEN_DIR);
const QString kDemo = QStringLiteral(VELLORA_DEMO_DIR);

bool rewriting() {
    return qEnvironmentVariableIntValue("VELLORA_REWRITE_GOLDEN") == 1;
}

// The demo issue with the fixture articles beside its own.
struct GoldenIssue {
    QTemporaryDir dir;
    GoldenIssue() {
        for (QDirIterator it(kDemo, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString from = it.next();
            const QString rel = QDir(kDemo).relativeFilePath(from);
            if (rel.startsWith("Sys/") || rel.startsWith("Pictures/") || rel.startsWith("Fonts/") ||
                rel.startsWith("Texts/")) {
                QDir().mkpath(QFileInfo(dir.filePath(rel)).absolutePath());
                QFile::copy(from, dir.filePath(rel));
            }
        }
        for (const QString& name : QDir(kGolden + "/texts").entryList(QDir::Files))
            QFile::copy(kGolden + "/texts/" + name, dir.filePath("Texts/" + name));
        for (const QString& name : QDir(kGolden + "/pictures").entryList(QDir::Files))
            QFile::copy(kGolden + "/pictures/" + name, dir.filePath("Pictures/" + name));
    }
    QStringList articles() const { return QDir(dir.filePath("Texts")).entryList(QDir::Files); }

    QImage render(const QString& article) {
        platform::FakePlatform fake;
        config::StartOptions o;
        o.issueDir = dir.path();
        o.developMode = true;
        o.render = article;
        o.out = dir.filePath("page.png");
        config::IssueConfig issue(dir.path(), true, config::Codepage("windows-1250"),
                                  fake.preferences);
        editor::runPageTool(o, issue, fake.bundle());
        QImage page(o.out);
        QFile::remove(o.out);
        return page;
    }
};

TEST(GoldenPages, EveryPageIsThePictureKeptForIt) {
    GoldenIssue issue;
    const QStringList articles = issue.articles();
    ASSERT_GE(articles.size(), 10);
    for (const QString& article : articles) {
        const QImage page = issue.render(article).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull()) << article.toStdString();
        const QString golden = kGolden + "/" + QFileInfo(article).completeBaseName() + ".png";
        if (rewriting()) {
            page.save(golden, "PNG");
            continue;
        }
        const QImage want = QImage(golden).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(want.isNull()) << "no picture kept for " << article.toStdString();
        EXPECT_EQ(page.size(), want.size()) << article.toStdString();
        EXPECT_TRUE(page == want) << article.toStdString() << " differs from "
                                  << golden.toStdString();
    }
}

// A page with everything that crosses band edges: a tiled background,
// text of several sizes, shadows, a gradient, a bordered picture and the
// table's lines and bar.
struct ReplayPage : test::IssuePage {
    ReplayPage() {
        QImage tile(13, 7, QImage::Format_RGB32);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                tile.setPixelColor(x, y, QColor(20 + 9 * x, 10 + 20 * y, 60));
        picture("tile.bmp", tile);
        QImage pic(90, 70, QImage::Format_RGB32);
        pic.fill(QColor(200, 80, 40));
        picture("pic.bmp", pic);
        QStringList lines{"#BCK tile.bmp,TILE", "#FONT Verdana,10,---,clWhite"};
        for (int i = 0; i < 40; ++i) {
            lines << QStringLiteral("#FONT Verdana,%1,%2,clWhite")
                         .arg(8 + i % 9)
                         .arg(i % 3 ? "---" : "X--");
            lines << (i % 7 == 3 ? "#TXTATTRIB ON,clRed" : "#TXTATTRIB OFF,OFF");
            lines << QStringLiteral("Line %1 of the page, with ščř and a few words.").arg(i);
            if (i % 10 == 5)
                lines << "#SHADOWS ON #BORDERS clYellow"
                      << "#PIC pic.bmp,Caption"
                      << "#SHADOWS OFF #BORDERS OFF";
        }
        lines << "#TABDATA Title,Maker,386,486,70"
              << "#TAB 300,500,clTeal";
        write("replay.txt", lines);
        engine.Otevri_Clanek("replay.txt", true, true);
    }
    const article::PageList& list() const { return engine.pageList(); }
};

// The share of a picture's lit pixels that are neither black nor full white:
// the soft edges of text.
double midTones(const QImage& image, const QRect& area) {
    int lit = 0, mid = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int g = qGray(image.pixel(x, y));
            if (g > 16) {
                ++lit;
                mid += g < 240;
            }
        }
    return lit ? double(mid) / lit : 0;
}

// The largest difference of one colour channel between two pictures of one
// size; 256 when their sizes differ.
int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            largest = std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])),
                                std::abs(qGreen(p[x]) - qGreen(q[x])),
                                std::abs(qBlue(p[x]) - qBlue(q[x]))});
    }
    return largest;
}

// The first row at or below from with a lit pixel in the columns, or -1.
int firstLitRow(const QImage& image, int from, int left, int right) {
    for (int y = from; y < image.height(); ++y)
        for (int x = left; x < right; ++x)
            if (qGray(image.pixel(x, y)) > 100)
                return y;
    return -1;
}

TEST(PageReplay, TwiceTheScaleDrawsTextSharperAtTwiceItsPlaces) {
    test::IssuePage page;
    QStringList lines{"#FONT Verdana,10,---,clWhite"};
    for (int i = 0; i < 12; ++i)
        lines << QStringLiteral("Readers read letters on larger screens %1.").arg(i);
    page.open(lines);
    const article::PageList& list = page.engine.pageList();
    const QImage one = list.render();
    const QImage two = list.band(2, 2, 0, 2 * one.height());
    ASSERT_EQ(two.width(), 2 * one.width());

    // Every line starts at twice its row, give or take the font's own
    // rounding at the larger size.
    int row1 = 0, row2 = 0;
    for (int line = 0; line < 12; ++line) {
        row1 = firstLitRow(one, row1, 0, 300);
        row2 = firstLitRow(two, row2, 0, 600);
        ASSERT_GE(row1, 0) << line;
        EXPECT_NEAR(row2, 2 * row1, 2) << "line " << line;
        // On to the next line: past this one's cell.
        const int cell = QFontMetrics(article::pageQFont(page.engine.pageFont())).height();
        row1 += cell;
        row2 = 2 * row1 - 2;
    }
    const QRect text(0, 0, 2 * 300, 2 * 12 * 16);
    const QImage upscaled = one.scaled(two.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(midTones(two, text), 0.8 * midTones(upscaled, text));
}

TEST(PageReplay, BandsMeetWithoutSeamsAtEveryScale) {
    ReplayPage page;
    const article::PageList& list = page.list();
    ASSERT_FALSE(page.engine.lastFailure());
    EXPECT_TRUE(list.band(1, 1, 0, list.size().height()) == page.engine.pageImage());
    for (const double s : {1.0, 1.28, 1.8, 2.0, 3.6}) {
        const int rows = int(std::ceil(list.size().height() * s));
        const QImage whole = list.band(s, s, 0, rows);
        // Odd band heights put the edges through every kind of item.
        for (const int bandRows : {37, 256}) {
            QImage stacked(whole.size(), QImage::Format_RGB32);
            QPainter p(&stacked);
            for (int top = 0; top < rows; top += bandRows)
                p.drawImage(0, top, list.band(s, s, top, bandRows));
            p.end();
            EXPECT_TRUE(stacked == whole) << "scale " << s << ", bands of " << bandRows;
        }
    }
}

TEST(PageReplay, ScrollingAcrossBandEdgesShowsThePageOnce) {
    ReplayPage page;
    const article::PageList& list = page.list();
    const QRect panel = page.engine.page().Panel1;
    // At 7x the text area shows more bands at once than are kept by default.
    // A screen of two device pixels to the point (dpr 2) at a logical 0.9x
    // shows the page as sharp as 1.8x.
    struct Screen {
        double logical, dpr;
    };
    for (const auto [logical, dpr] : {Screen{1, 1}, Screen{1.8, 1}, Screen{7, 1}, Screen{0.9, 2}}) {
        const double s = logical * dpr;
        const QImage whole = list.band(s, s, 0, int(std::ceil(list.size().height() * s)));
        article::PageBands bands;
        QImage screen(int(800 * s), int(600 * s), QImage::Format_RGB32);
        screen.setDevicePixelRatio(dpr);
        // Page tops that put band edges at the panel's top, in its middle
        // and just below it, moving both ways.
        for (const int top : {0, -3, -140, -142, -143, -280, -285, -571, -283, -1, 0}) {
            screen.fill(Qt::darkGray);
            QPainter p(&screen);
            p.scale(logical, logical);
            const QPoint corner(panel.left() - 4, panel.top() + top);
            bands.draw(p, panel, list, corner);
            p.end();
            const QRect shown = QTransform::fromScale(s, s).mapRect(QRectF(panel)).toAlignedRect();
            const QPoint at(qRound(corner.x() * s), qRound(corner.y() * s));
            const QImage want = whole.copy(shown.translated(-at));
            // Exact, but at 7x, where glyphs blended over the tiles may round
            // a shade apart between two drawings; a seam or a line drawn
            // twice would differ by far more.
            EXPECT_LE(largestDifference(screen.copy(shown), want), s == 7.0 ? 4 : 0)
                << "scale " << s << ", top " << top;
        }
        // A repaint where nothing moved draws no band: every band on show
        // is kept, however many the screen shows at once.
        const int drawn = bands.bandsDrawn();
        QPainter again(&screen);
        again.scale(logical, logical);
        bands.draw(again, panel, list, QPoint(panel.left() - 4, panel.top()));
        again.end();
        EXPECT_EQ(bands.bandsDrawn(), drawn) << "scale " << s;
    }
}

TEST(PageReplay, PatternsKeepTheirPlacesAndShapesAtEveryScale) {
    QImage quarters(2, 2, QImage::Format_RGB32);
    quarters.setPixel(0, 0, qRgb(200, 0, 0));
    quarters.setPixel(1, 0, qRgb(0, 200, 0));
    quarters.setPixel(0, 1, qRgb(0, 0, 200));
    quarters.setPixel(1, 1, qRgb(200, 200, 0));
    QImage tile(13, 7, QImage::Format_RGB32);
    tile.fill(qRgb(90, 90, 90));
    // A stretched picture splits at the page pixel it splits at on the
    // whole page, on a page of any length, in any band.
    for (const int height : {581, 2985, 40000}) {
        article::PageList list;
        list.reset(QSize(800, height));
        list.stretch(QRect(0, 0, 800, height), quarters);
        for (const double s : {1.0, 1.8, 2.4}) {
            const int split = int(std::ceil(400 * s - 0.5));
            const int lower = height / 2 + (height % 2); // first row of the lower half
            const int down = int(std::ceil(lower * s - 0.5));
            const QImage top = list.band(s, s, 0, 8);
            EXPECT_EQ(top.pixel(split - 1, 0), qRgb(200, 0, 0)) << height << " at " << s;
            EXPECT_EQ(top.pixel(split, 0), qRgb(0, 200, 0)) << height << " at " << s;
            const QImage middle = list.band(s, s, down - 3, 6);
            EXPECT_EQ(middle.pixel(0, 2), qRgb(200, 0, 0)) << height << " at " << s;
            EXPECT_EQ(middle.pixel(0, 3), qRgb(0, 0, 200)) << height << " at " << s;
        }
    }
    // A tiled background reaches the page's right edge; the one-pixel
    // strips of a picture shadow all come out equally wide.
    test::IssuePage page;
    page.picture("tile.bmp", tile);
    page.picture("quarters.bmp", quarters.scaled(60, 40));
    page.open({"#BCK tile.bmp,TILE", "#SHADOWS ON", "#PIC quarters.bmp"});
    const article::PageList& list = page.engine.pageList();
    for (const double s : {1.8, 2.4, 3.6}) {
        const QImage band = list.band(s, s, 0, int(100 * s));
        for (int y = 0; y < band.height(); y += 7)
            ASSERT_EQ(band.pixel(band.width() - 1, y), qRgb(90, 90, 90)) << "scale " << s;
        // The shadow's strips below the picture: runs of black across a row.
        std::set<int> widths;
        const int y = int(std::ceil(45 * s));
        for (int x = 0, run = 0; x < band.width(); ++x) {
            if (band.pixel(x, y) == qRgb(0, 0, 0)) {
                ++run;
            } else if (run) {
                widths.insert(run);
                run = 0;
            }
        }
        EXPECT_EQ(widths.size(), 1u) << "scale " << s;
    }
}

} // namespace
