// SPDX-License-Identifier: GPL-2.0-or-later
#include "IssueAssets.h"
#include "config/IssueConfig.h"
#include "platform/fake/FakePlatform.h"
#include "screen/CursorFile.h"
#include "screen/CursorTable.h"
#include "screen/Cursors.h"
#include "screen/DisplayMode.h"
#include "screen/Metafile.h"
#include "screen/PictureLoader.h"
#include "screen/Scene.h"
#include "support/TempIssue.h"

#include <QLabel>
#include <QPainter>
#include <QtEndian>
#include <climits>
#include <gtest/gtest.h>

using namespace vellora;
using platform::DisplayMode;
using vellora::test::TempIssue;

// Only 800x600 modes are candidates and 32 bits is never taken; of the rest the deepest wins
// whatever the list's order, so 8, 16 and 32 bits give 16, while a list of only 32-bit modes, or
// one without 800x600, gives no mode.
TEST(DisplayModeChoice, TakesTheDeepestAcceptedMode) {
    const struct {
        const char* what;
        std::vector<DisplayMode> modes;
        std::optional<DisplayMode> expected;
    } cases[] = {
        {"8, 16 and 32 bits",
         {{800, 600, 8}, {800, 600, 16}, {800, 600, 32}},
         DisplayMode{800, 600, 16}},
        {"only 32 bits", {{800, 600, 32}}, std::nullopt},
        {"24 among others",
         {{640, 480, 24}, {800, 600, 24}, {1024, 768, 24}, {800, 600, 8}},
         DisplayMode{800, 600, 24}},
        {"unsorted list",
         {{800, 600, 24}, {800, 600, 8}, {1280, 1024, 32}},
         DisplayMode{800, 600, 24}},
        {"no 800x600", {{640, 480, 16}, {1024, 768, 16}}, std::nullopt},
        {"empty list", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(screen::chooseMode(c.modes), c.expected) << c.what;
}

TEST(DisplayModeChoice, SaysSoWhenNoModeFits) {
    platform::FakePlatform fake;
    fake.display.available = {{800, 600, 32}};
    // With only a 32-bit mode on offer nothing is chosen: the call returns no mode, shows exactly
    // one message with this text and leaves the display without a current mode.
    EXPECT_EQ(screen::DXZmenRozliseni(fake.display, fake.dialogs), std::nullopt);
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].text, QStringLiteral("Nelze zmenit rozliseni"));
    EXPECT_FALSE(fake.display.current);

    fake.display.available = {{800, 600, 16}, {800, 600, 8}};
    // The same fake is reused; with 16 and 8 bits on offer the deeper 16-bit mode becomes current,
    // and the dialogs are not checked this time.
    screen::DXZmenRozliseni(fake.display, fake.dialogs);
    EXPECT_EQ(fake.display.current, (DisplayMode{800, 600, 16}));
}

namespace {

// One colour over the whole image, so any pixel read back tells which frame or picture it came
// from; 32x32 unless a size is given.
QImage solid(QColor c, QSize size = {32, 32}) {
    QImage img(size, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

} // namespace

TEST(CursorFile, ReadsStaticAndAnimatedCursors) {
    // A still cursor comes back as a single frame carrying the written hotspot, size and colour.
    const auto still = screen::readCursorFile(assets::writeCursor(solid(Qt::red), {5, 7}));
    ASSERT_TRUE(still);
    ASSERT_EQ(still->frames.size(), 1u);
    EXPECT_EQ(still->frames[0].hotspot, QPoint(5, 7));
    EXPECT_EQ(still->frames[0].image.size(), QSize(32, 32));
    EXPECT_EQ(QColor(still->frames[0].image.pixel(3, 3)), QColor(Qt::red));

    const auto moving = screen::readCursorFile(assets::writeAnimatedCursor(
        {solid(Qt::red), solid(Qt::blue), solid(Qt::green)}, {9, 2}, 12));
    ASSERT_TRUE(moving);
    ASSERT_EQ(moving->frames.size(), 3u);
    EXPECT_EQ(moving->frames[1].hotspot, QPoint(9, 2));
    // The delay of 12 given to the writer comes back as 200 ms, twelve sixtieths of a second: 12 ×
    // 1000 / 60 = 200.
    EXPECT_EQ(moving->frames[1].delayMs, 200);
    EXPECT_EQ(QColor(moving->frames[2].image.pixel(0, 0)), QColor(Qt::green));
}

TEST(CursorFile, RejectsMalformedFiles) {
    const QByteArray good = assets::writeCursor(solid(Qt::red), {1, 1});
    const QByteArray ani = assets::writeAnimatedCursor({solid(Qt::red)}, {1, 1}, 6);
    // Bytes 18 and 19, read little-endian, become at least 0x7FFF, so what that value points to
    // lies far past the end of this small file.
    QByteArray hugeOffset = good;
    hugeOffset[18] = '\xFF';
    hugeOffset[19] = '\x7F';
    // Bytes 0 to 11 are the RIFF header and 12 to 15 the first chunk's tag, so 16 and 17 are the
    // low bytes of that chunk's length.
    QByteArray badChunk = ani;
    badChunk[16] = '\xFF'; // anih length past the end
    badChunk[17] = '\xFF';
    // Every case must be refused: nothing, text, cuts at 10 bytes, at half the file and at 40
    // bytes of the animation, the two doctored files, and a RIFF ACON header of size 0 with no
    // chunks.
    const QByteArray cases[] = {
        {},         "garbage",    good.left(10), good.left(good.size() / 2),
        hugeOffset, ani.left(40), badChunk,      QByteArray("RIFF\0\0\0\0ACON", 12),
    };
    for (const auto& bytes : cases)
        EXPECT_FALSE(screen::readCursorFile(bytes)) << bytes.size() << " bytes";
}

TEST(CursorFile, DeepFrameListsAndHugeAnimationsAreRefused) {
    // 50,000 frame lists each inside the one before: one level is read, the
    // rest is skipped, and no frame is found.
    constexpr int depth = 50000;
    QByteArray nested("RIFF\0\0\0\0ACON", 12);
    for (int i = 0; i < depth; ++i) {
        char len[4];
        // Each list's length is its own 4-byte "fram" tag plus the 12-byte headers of every list
        // still inside it, so the outermost claims 4 + 12 × 49,999 bytes and the innermost only 4,
        // holding nothing but its tag.
        qToLittleEndian<quint32>(4 + 12 * (depth - 1 - i), len);
        nested += "LIST" + QByteArray(len, 4) + "fram";
    }
    EXPECT_FALSE(screen::readCursorFile(nested));

    // 70 frames of 256x256 pixels: more than any pointer needs.
    const std::vector<QImage> big(70, solid(Qt::red, {256, 256}));
    // 70 frames of 256 × 256 are 4,587,520 pixels and are refused, while 20 frames of 64 × 64,
    // 81,920 pixels, load; the limit lies between the two.
    EXPECT_FALSE(screen::readCursorFile(assets::writeAnimatedCursor(big, {1, 1}, 6)));
    const std::vector<QImage> fine(20, solid(Qt::red, {64, 64}));
    EXPECT_TRUE(screen::readCursorFile(assets::writeAnimatedCursor(fine, {1, 1}, 6)));
}

TEST(CursorTable, ABrokenFileKeepsThePreviousCursor) {
    TempIssue issue;
    issue.write("good.cur", assets::writeCursor(solid(Qt::red), {4, 4}));
    issue.write("broken.cur", "not a cursor");
    screen::CursorTable table;
    // Before anything is loaded the issue's normal cursor is the platform arrow.
    EXPECT_EQ(table.cursor(screen::cursors::crIssueNormal).shape(), Qt::ArrowCursor);
    ASSERT_TRUE(table.loadFile(4, issue.file("good.cur")));
    EXPECT_EQ(table.cursor(4).hotSpot(), QPoint(4, 4));
    // A file that is not a cursor and one that does not exist both return false and leave slot 4
    // as the good file set it, bitmap and hotspot alike.
    EXPECT_FALSE(table.loadFile(4, issue.file("broken.cur")));
    EXPECT_FALSE(table.loadFile(4, issue.file("missing.cur")));
    EXPECT_EQ(table.cursor(4).shape(), Qt::BitmapCursor);
    EXPECT_EQ(table.cursor(4).hotSpot(), QPoint(4, 4));
    EXPECT_EQ(table.cursor(screen::cursors::crHandPoint).shape(), Qt::PointingHandCursor);
}

TEST(ZmenKurzory, GivesIssueCursorsButKeepsControlsOwnCursors) {
    TempIssue issue;
    // Three cursor entries: one still, one animated, and one naming a file that is never written.
    issue.write("Sys/Engine.ini",
                "[Cursors]\r\ndmNormal=arrow.cur\r\ndmWork=busy.ani\r\ndmLink=missing.cur\r\n");
    issue.write("Sys/arrow.cur", assets::writeCursor(solid(Qt::yellow), {2, 3}));
    issue.write("Sys/busy.ani",
                assets::writeAnimatedCursor({solid(Qt::red), solid(Qt::blue)}, {16, 16}, 6));
    platform::FakePreferences prefs;
    config::IssueConfig cfg(issue.path(), true, config::Codepage(), prefs);
    screen::CursorTable table;

    QWidget window;
    // Both labels are children of the window and are deleted with it; only the second gets a
    // cursor of its own.
    auto* plain = new QLabel(&window);
    auto* own = new QLabel(&window);
    own->setCursor(Qt::PointingHandCursor);
    screen::Scene scene;
    scene.add(screen::SceneControl{}).name = "Rub_1";
    scene.find("Rub_1")->cursor = screen::cursors::crHandPoint;
    scene.add(screen::SceneControl{}).name = "Panel1";

    // The checks after this call show the normal cursor spread over the window and its widgets
    // that had none of their own, scene controls treated the same way, and the animated entry
    // filling the hourglass slot.
    screen::ZmenKurzory(table, cfg, &window, &scene);
    EXPECT_EQ(window.cursor().hotSpot(), QPoint(2, 3));
    EXPECT_EQ(plain->cursor().hotSpot(), QPoint(2, 3));
    EXPECT_EQ(own->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(scene.find("Rub_1")->cursor, screen::cursors::crHandPoint);
    // A control without a cursor of its own gets the id of the issue's normal cursor slot.
    EXPECT_EQ(scene.find("Panel1")->cursor, screen::cursors::crIssueNormal);
    EXPECT_TRUE(table.isLoaded(screen::cursors::crHourGlass));
    // The missing link cursor leaves the platform's hand.
    EXPECT_EQ(table.cursor(screen::cursors::crHandPoint).shape(), Qt::PointingHandCursor);
}

// Each extension picks one decoder and the bytes must be in that format: PNG data behind .bmp is
// refused, .dib is read as BMP, and the extension's case does not matter.
TEST(PictureLoader, ChoosesTheFormatByExtension) {
    TempIssue issue;
    QImage red = solid(Qt::red, {10, 6});
    red.save(issue.file("a.bmp"), "BMP");
    red.save(issue.file("a.dib"), "BMP");
    red.save(issue.file("a.JPG"), "JPG");
    red.save(issue.file("a.ico"), "ICO");
    red.save(issue.file("png-inside.bmp"), "PNG");
    issue.write("frames.gif", assets::writeGif({solid(Qt::red, {8, 8}), solid(Qt::blue, {8, 8})}));
    issue.write("broken.jpg", "\xFF\xD8\xFF truncated");
    issue.write("a.xyz", "x");

    for (const char* ok : {"a.bmp", "a.dib", "a.JPG", "a.ico"}) {
        const auto pic = screen::loadPicture(issue.file(ok));
        EXPECT_TRUE(pic.ok()) << ok << ": " << pic.error.toStdString();
        EXPECT_EQ(pic.image.size(), QSize(10, 6)) << ok;
    }
    // GIFs go through loadGif, which takes a frame index: 0 gives the first, red frame and 1 the
    // second, blue one.
    EXPECT_EQ(QColor(screen::loadGif(issue.file("frames.gif"), 0).image.pixel(1, 1)),
              QColor(Qt::red));
    EXPECT_EQ(QColor(screen::loadGif(issue.file("frames.gif"), 1).image.pixel(1, 1)),
              QColor(Qt::blue));
    // Index 5 lies past the two frames and gives the last frame rather than a failure.
    EXPECT_EQ(QColor(screen::loadGif(issue.file("frames.gif"), 5).image.pixel(1, 1)),
              QColor(Qt::blue));
    EXPECT_FALSE(screen::loadGif(issue.file("a.bmp")).ok());

    for (const char* bad :
         {"png-inside.bmp", "broken.jpg", "a.xyz", "missing.bmp", "noext", "frames.gif"}) {
        const auto pic = screen::loadPicture(issue.file(bad));
        EXPECT_FALSE(pic.ok()) << bad;
        EXPECT_TRUE(pic.image.isNull()) << bad;
    }
}

// The 800x600 scene is scaled evenly to the largest size that fits and centred: 1920x1080 gives a
// factor of 1.8, a width of 1440 and a left margin of (1920 - 1440) / 2 = 240.
TEST(SceneView, MapsPointerIntoTheScaledScene) {
    screen::Scene scene;
    screen::CursorTable table;
    screen::SceneView view(scene, table);
    const struct {
        QSize widget;
        QRect sceneRect;
        QPoint in, out;
    } cases[] = {
        {{800, 600}, {0, 0, 800, 600}, {10, 20}, {10, 20}},
        {{1600, 1200}, {0, 0, 1600, 1200}, {801, 3}, {400, 1}},
        {{1920, 1080}, {240, 0, 1440, 1080}, {240, 0}, {0, 0}},
        {{1920, 1080}, {240, 0, 1440, 1080}, {1679, 1079}, {799, 599}},
        {{1920, 1080}, {240, 0, 1440, 1080}, {100, 500}, {-78, 277}},
    };
    for (const auto& c : cases) {
        view.resize(c.widget);
        EXPECT_EQ(view.sceneRect(), c.sceneRect);
        // Points are mapped back by removing the margin and dividing by the factor, rounding down:
        // (801, 3) at factor 2 gives (400, 1); (1679, 1079) gives 1439 / 1.8 and 1079 / 1.8, so
        // (799, 599); (100, 500) in the margin gives -77.8, down to -78, and 277, outside the
        // scene and not clamped.
        EXPECT_EQ(view.toScene(c.in), c.out) << c.in.x() << "," << c.in.y();
    }
}

namespace {

// Left half one colour, right half another: a wrong scale or place shows.
QImage halves(QSize size, QColor left, QColor right) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(left);
    // The right half starts at width / 2, so for the even widths used here both halves are equal.
    QPainter(&image).fillRect(QRect(size.width() / 2, 0, size.width() / 2, size.height()), right);
    return image;
}

} // namespace

TEST(SceneView, DrawsPicturesAtTheScreensScale) {
    // The background fills the scene; a paint callback draws a picture of
    // 400x300 at (200,150) from a copy made at its shown size, once
    // announced beforehand (made beside the paint) and once not.
    for (const bool announced : {true, false}) {
        screen::Scene scene;
        scene.background = halves({800, 600}, Qt::red, Qt::green);
        screen::CursorTable table;
        screen::SceneView view(scene, table);
        QImage picture = halves({400, 300}, Qt::blue, Qt::yellow);
        screen::SceneControl control;
        control.rect = QRect(0, 0, 800, 600);
        control.paint = [&](QPainter& p, const QRect&) {
            view.drawPicture(p, QPoint(200, 150), picture);
        };
        scene.add(std::move(control));
        const struct {
            QSize widget;
            QPoint at;
            QColor expected;
        } cases[] = {
            {{800, 600}, {10, 10}, Qt::red},         {{800, 600}, {790, 590}, Qt::green},
            {{800, 600}, {210, 160}, Qt::blue},      {{800, 600}, {590, 440}, Qt::yellow},
            {{1920, 1080}, {100, 500}, Qt::black},   {{1920, 1080}, {250, 10}, Qt::red},
            {{1920, 1080}, {1670, 1070}, Qt::green}, {{1920, 1080}, {620, 290}, Qt::blue},
            {{1920, 1080}, {1290, 790}, Qt::yellow}, {{1920, 1080}, {590, 280}, Qt::red},
        };
        // At 1920x1080 the picture covers x 600 to 1320 and y 270 to 810 (200 and 150 scaled by
        // 1.8, plus the 240 margin); (590, 280) maps to scene (194, 155), just left of it, so the
        // red background shows, and (100, 500) lies in the black margin.
        for (const auto& c : cases) {
            view.resize(c.widget);
            // When announced, the picture is told to the view again after each resize, before the
            // render.
            if (announced)
                view.expectPicture(QPoint(200, 150), picture);
            QImage shot(c.widget, QImage::Format_RGB32);
            view.render(&shot);
            EXPECT_EQ(QColor(shot.pixel(c.at)), c.expected)
                << announced << " " << c.widget.width() << " at " << c.at.x() << "," << c.at.y();
        }
        // Other pictures in its place are shown, not the copy of the last,
        // also once they are drawn into the memory of a copy gone from view.
        for (const auto& [left, right] : {std::pair{Qt::cyan, Qt::magenta},
                                          {Qt::white, Qt::darkGreen},
                                          {Qt::gray, Qt::darkRed}}) {
            picture = halves({400, 300}, left, right);
            if (announced)
                view.expectPicture(QPoint(200, 150), picture);
            // view.size() is still the last case's 1920x1080, so these two pixels fall in the
            // picture's left and right halves as traced above.
            QImage shot(view.size(), QImage::Format_RGB32);
            view.render(&shot);
            EXPECT_EQ(QColor(shot.pixel(620, 290)), QColor(left)) << announced;
            EXPECT_EQ(QColor(shot.pixel(1290, 790)), QColor(right)) << announced;
        }
    }
}

TEST(SceneView, PicturesLargerThanTheSceneShowTheirPartInIt) {
    // 6000 pixels wide, blue then yellow from its middle, placed so that its
    // middle falls at the scene's x 400: as a picture control and drawn by a
    // paint callback, the copy holds only the part inside the scene.
    const QImage wide = halves({6000, 600}, Qt::blue, Qt::yellow);
    for (const bool byCallback : {false, true}) {
        screen::Scene scene;
        screen::CursorTable table;
        screen::SceneView view(scene, table);
        screen::SceneControl control;
        // The control starts 2600 left of the scene, so its middle, 3000 into it, falls at scene x
        // 400; at 800x600 the checks sit 10 either side of that, and at 1920x1080 it lies at 240 +
        // 400 × 1.8 = 960.
        control.rect = QRect(-2600, 0, 6000, 600);
        if (byCallback)
            control.paint = [&](QPainter& p, const QRect& r) {
                // The callback draws at the top left of the rect it is handed.
                view.drawPicture(p, r.topLeft(), wide);
            };
        else
            control.image = wide;
        scene.add(std::move(control));
        const struct {
            QSize widget;
            int blueX, yellowX;
        } cases[] = {{{800, 600}, 390, 410}, {{1920, 1080}, 950, 970}};
        for (const auto& c : cases) {
            view.resize(c.widget);
            QImage shot(c.widget, QImage::Format_RGB32);
            view.render(&shot);
            // Half the widget's height lies inside the scene at both sizes, since the scene fills
            // the whole height.
            const int y = c.widget.height() / 2;
            EXPECT_EQ(QColor(shot.pixel(c.blueX, y)), QColor(Qt::blue)) << byCallback;
            EXPECT_EQ(QColor(shot.pixel(c.yellowX, y)), QColor(Qt::yellow)) << byCallback;
        }
    }
}

// Pixels (30, 25) and (75, 30) lie inside the first and second rectangles, and (5, 55) outside
// both.
TEST(Metafiles, DrawShapesAtTheirOwnSize) {
    TempIssue issue;
    const std::vector<assets::MetaShape> shapes = {
        {false, QRect(10, 10, 40, 30), qRgb(255, 0, 0)},
        {true, QRect(60, 10, 30, 40), qRgb(0, 0, 255)},
    };
    issue.write("a.emf", assets::writeEmf({100, 60}, shapes));
    issue.write("plain.wmf", assets::writeWmf({100, 60}, 0, shapes));
    // 1440 units per inch: 150 x 90 units are 10 x 6 pixels... at 96 per inch.
    issue.write(
        "placeable.wmf",
        assets::writeWmf({1500, 900}, 1440, {{false, QRect(0, 0, 750, 900), qRgb(0, 255, 0)}}));
    for (const char* name : {"a.emf", "plain.wmf"}) {
        const auto pic = screen::loadPicture(issue.file(name));
        ASSERT_TRUE(pic.ok()) << name << ": " << pic.error.toStdString();
        EXPECT_EQ(pic.image.size(), QSize(100, 60)) << name;
        EXPECT_EQ(QColor(pic.image.pixel(30, 25)), QColor(Qt::red)) << name;
        EXPECT_EQ(QColor(pic.image.pixel(75, 30)), QColor(Qt::blue)) << name;
        EXPECT_EQ(qAlpha(pic.image.pixel(5, 55)), 0) << name; // the page shows through
    }
    const auto placeable = screen::loadPicture(issue.file("placeable.wmf"));
    ASSERT_TRUE(placeable.ok()) << placeable.error.toStdString();
    // At 1440 / 96 = 15 units per pixel, 1500 × 900 units give 100 × 60, and the green rectangle's
    // 750 units of width cover x 0 to 49, leaving x 80 clear.
    EXPECT_EQ(placeable.image.size(), QSize(100, 60));
    EXPECT_EQ(QColor(placeable.image.pixel(20, 30)), QColor(Qt::green));
    EXPECT_EQ(qAlpha(placeable.image.pixel(80, 30)), 0);
}

TEST(Metafiles, BrokenFilesFailAndDamagedRecordsAreSkipped) {
    const QByteArray emf = assets::writeEmf({100, 60}, {{false, QRect(1, 1, 5, 5), 0xFF0000}});
    const QByteArray wmf = assets::writeWmf({100, 60}, 0, {{false, QRect(1, 1, 5, 5), 0xFF0000}});
    // A right edge of 300000 makes the picture far too wide, and its case expects the load to
    // fail.
    QByteArray hugeEmf = emf;
    qToLittleEndian<qint32>(300000, hugeEmf.data() + 16); // bounds right
    QByteArray badRecord = emf;
    qToLittleEndian<quint32>(0x7FFFFFF0u, badRecord.data() + 108 + 4); // first record's size
    // A polygon that claims a thousand points and holds one (found by the
    // EMF fuzzer).
    QByteArray lyingPolygon = emf;
    {
        // Type 3, 36 bytes long, a count of 1000 at offset 24, and only the 8 bytes from offset 28
        // to its end for points; inserted at 108, where the writer's first record begins.
        QByteArray record(36, '\0');
        qToLittleEndian<quint32>(3, record.data());
        qToLittleEndian<quint32>(36, record.data() + 4);
        qToLittleEndian<quint32>(1000, record.data() + 24);
        lyingPolygon.insert(108, record);
    }
    // Bounds at the far left end of the 32-bit range (found by the EMF fuzzer).
    QByteArray farLeft = emf;
    // Offsets 8 and 16 hold the bounds' left and right: a width of 10 at the very bottom of the
    // range, which the case expects to load.
    qToLittleEndian<qint32>(INT_MIN, farLeft.data() + 8);
    qToLittleEndian<qint32>(INT_MIN + 10, farLeft.data() + 16);
    // A text that claims to be longer than its record (found by the WMF
    // fuzzer): record size 5 words, TEXTOUT, length 30000.
    QByteArray longText = wmf;
    {
        // Inserted at 18, right after the WMF header, so it is the first record read; its 10 bytes
        // are the 5 words its size claims.
        QByteArray record(10, '\0');
        qToLittleEndian<quint32>(5, record.data());
        qToLittleEndian<quint16>(0x0521, record.data() + 4);
        qToLittleEndian<qint16>(30000, record.data() + 6);
        longText.insert(18, record);
    }
    // A record count of 0xFFFFFFFF still loads, per its case below, so the records read cannot
    // rest on that count.
    QByteArray absurdCount = emf;
    qToLittleEndian<quint32>(0xFFFFFFFFu, absurdCount.data() + 52); // nRecords
    const struct {
        const char* what;
        QByteArray bytes;
        bool enhanced;
        bool ok;
    } cases[] = {
        {"empty emf", {}, true, false},
        {"truncated emf header", emf.left(40), true, false},
        {"huge bounds", hugeEmf, true, false},
        {"record past the end", badRecord, true, false},
        {"absurd record count", absurdCount, true, true},
        {"polygon with too few points", lyingPolygon, true, true},
        {"bounds at the far left", farLeft, true, true},
        {"text longer than its record", longText, false, true},
        {"emf cut before its end", emf.left(emf.size() - 20), true, true},
        {"empty wmf", {}, false, false},
        {"truncated wmf", wmf.left(10), false, false},
        {"garbage", QByteArray(500, '\x55'), false, false},
    };
    // Each case's expected ok() is checked, and the error text goes into the message either way;
    // the cases that load show that damaged records are passed over without failing the picture.
    for (const auto& c : cases) {
        const auto pic = screen::loadMetafile(c.bytes, c.enhanced, "x");
        EXPECT_EQ(pic.ok(), c.ok) << c.what << ": " << pic.error.toStdString();
    }
}
