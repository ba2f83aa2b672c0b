// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures in the flow and at fixed places, their decorations, the
// information table and the page background.
#include "article/ArticleEngine.h"

#include "config/Text.h"

#include <QFileInfo>

namespace vellora::article {

namespace {

constexpr Colour kYellow = 0x00FFFF;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kTableGrey = 0x181818;

TFont2 verdana(int size, bool bold, bool italic, Colour colour) {
    TFont2 f;
    f.Size = size;
    f.Bold = bold;
    f.Italic = italic;
    f.Color = colour;
    return f;
}

} // namespace

// Moves the canvas pen to the first point, then draws to the second with whatever pen colour and
// width the caller set beforehand.
void ArticleEngine::Line(int x1, int y1, int x2, int y2) {
    canvas.moveTo(x1, y1);
    canvas.lineTo(x2, y2);
}

// Draws the shadow, then the border, then the caption, so the caption's frame lies over the other
// two. The shadow and border are drawn only when their switches are on, and the caption only when
// it is non-empty.
void ArticleEngine::decorate(int x, int y, int w, int h, const QString& caption) {
    if (page_.ShadowsOn)
        CreateShadow(x, y, w, h);
    if (page_.BordersOn)
        CreateBorder(x, y, w, h);
    if (!caption.isEmpty())
        CreateSign(x, y, w, h, caption);
}

// A GIF (suffix compared in upper case) that fails to load ends the command with nothing drawn and
// PosY unchanged. Any other suffix goes through loadLinkPicture. The picture is placed at PosY,
// and PosY then moves down by its height, held within kFar.
void ArticleEngine::ZobrazObrazek() {
    QImage pic;
    if (config::asciiUpper(QFileInfo(P(1)).suffix()) == u"GIF") {
        const auto gif = loadGifScratch(P(1));
        if (!gif)
            return;
        pic = *gif;
    } else {
        pic = loadLinkPicture(P(1));
    }
    const int w = pic.width(), h = pic.height();
    const int x = alignedX(w, true);
    const int y = page_.PosY;
    canvas.drawImage(x, y, pic);
    advance(page_.PosY, h);
    decorate(x, y, w, h, P(2));
}

void ArticleEngine::ObrazekXY() {
    const QImage pic = loadLinkPicture(P(1));
    const int w = pic.width(), h = pic.height();
    // "C" centres the picture in the span 100..700, e.g. w = 200 gives (600 - 200) / 2 + 100 =
    // 300.
    const int x = config::asciiUpper(P(2)) == u"C" ? (600 - w) / 2 + 100 : coordParam(2);
    const int y = coordParam(3);
    canvas.drawImage(x, y, pic);
    // A picture at a fixed place leaves PosY where it was, so the flow goes on as if it were
    // absent.
    decorate(x, y, w, h, P(4));
}

// OFF turns borders off. Any other value turns them on, and a value other than ON is also read as
// the border colour, while ON keeps the colour already set.
void ArticleEngine::ZmenBorders() {
    const QString mode = config::asciiUpper(P(1));
    if (mode == u"OFF") {
        page_.BordersOn = false;
        return;
    }
    page_.BordersOn = true;
    if (mode != u"ON")
        page_.BorderColor = ZjistiBarvu(P(1));
}

// Only ON and OFF change the setting; any other value leaves it as it was.
void ArticleEngine::ZmenShadow() {
    const QString mode = config::asciiUpper(P(1));
    if (mode == u"ON")
        page_.ShadowsOn = true;
    else if (mode == u"OFF")
        page_.ShadowsOn = false;
}

// Draws in colour 0, one pixel wide: five vertical lines two pixels apart beside the right edge,
// 10 pixels lower than the picture, and then every even column under the bottom edge, 10 rows
// deep. Together they give a hatched shadow offset down and to the right.
void ArticleEngine::CreateShadow(int x, int y, int w, int h) {
    canvas.penColor = 0;
    canvas.penWidth = 1;
    for (int i = 0; i <= 8; i += 2)
        Line(x + w + i, y + 10, x + w + i, y + h + 10);
    for (int c = x + 10; c <= x + w; ++c)
        if (c % 2 == 0)
            Line(c, y + h, c, y + h + 10);
}

// The top and left edges take the border colour. The right and bottom edges take colour slot 0's
// colour, read after slot 1 is filled and changed by -30 per channel.
void ArticleEngine::CreateBorder(int x, int y, int w, int h) {
    canvas.penWidth = 1;
    canvas.penColor = page_.BorderColor;
    Line(x, y, x + w, y);
    Line(x, y, x, y + h);
    FillCol(1, page_.BorderColor);
    ChangeCol(1, -30, -30, -30);
    canvas.penColor = page_.ColorSlots[0].Color;
    Line(x + w, y, x + w, y + h);
    Line(x, y + h, x + w, y + h);
}

// Keeps the current font in SavedFont and restores it at the end, so the caller's font survives.
// The caption starts 10 pixels in and 2 below the picture, and the frame runs down the left, along
// the bottom and up the right, one text height plus 2 tall.
void ArticleEngine::CreateSign(int x, int y, int w, int h, const QString& caption) {
    FToF2(canvas.font, page_.SavedFont);
    canvas.font = verdana(10, false, true, kWhite);
    canvas.penColor = kWhite;
    canvas.penWidth = 1;
    canvas.textOut(x + 10, y + h + 2, caption);
    const int y1 = y + h + 2;
    const int y2 = y1 + canvas.textHeight(caption) + 2;
    Line(x, y1, x, y2);
    Line(x, y2, x + w, y2);
    Line(x + w, y2, x + w, y1);
    canvas.font = page_.SavedFont;
}

// Only stores the table's contents; Tab draws them later from page_.Tabulka.
void ArticleEngine::TabData() {
    page_.Tabulka.Title = P(1);
    page_.Tabulka.Producer = P(2);
    page_.Tabulka.MinConfig = P(3);
    page_.Tabulka.RecConfig = P(4);
    page_.Tabulka.Score = intParam(5);
}

// Right-aligns s so it ends 187 pixels from x. A string equal to the score's digits ends further
// right, at 195, or at 200 for scores of 100 and up. A label whose text matches the score is
// placed the same way.
void ArticleEngine::Tab_Text(const QString& s, int x, int y) {
    const int w = canvas.textWidth(s);
    if (s != QString::number(page_.Tabulka.Score))
        canvas.textOut(x + 187 - w, y, s);
    else
        canvas.textOut(x + (page_.Tabulka.Score < 100 ? 195 : 200) - w, y, s);
}

// The bold font is set before the coordinates are read because centring needs the title's width.
// If reading them throws, the earlier font is put back before the error goes on.
void ArticleEngine::Tab() {
    const Colour c = P(3).isEmpty() ? kTableGrey : ZjistiBarvu(P(3));
    const TFont2 before = canvas.font;
    canvas.font = verdana(10, true, false, kWhite);
    const int w = canvas.textWidth(page_.Tabulka.Title);
    int x = 0, y = 0;
    try {
        // "C" centres the table on the title around column 400, e.g. a title 100 wide gives x =
        // 350.
        x = config::asciiUpper(P(1)) == u"C" ? 400 - w / 2 : coordParam(1);
        y = coordParam(2);
    } catch (const LayoutError&) {
        canvas.font = before;
        throw;
    }
    FToF2(before, page_.SavedFont);

    canvas.penColor = c;
    canvas.penWidth = 2;
    // A 2-pixel outline around the title with its top-left corner cut off diagonally by 10 pixels,
    // then the body box and the rating bar's box.
    Line(x + 10, y, x + 205, y);
    Line(x + 205, y, x + 205, y + 24);
    Line(x + 205, y + 24, x, y + 24);
    Line(x, y + 24, x, y + 10);
    Line(x, y + 10, x + 10, y);
    canvas.rectangle(x, y + 29, x + 205, y + 145);
    canvas.rectangle(x, y + 150, x + 205, y + 169);

    canvas.penWidth = 1;
    // Twenty grey cells, cell i spanning columns x + 8i - 6 to x + 8i + 1. One cell in five points
    // of score is then filled yellow, e.g. 73 gives 14 cells.
    for (int i = 1; i <= 20; ++i)
        canvas.fillRect(x + 8 * i - 6, y + 152, x + 8 * i + 1, y + 166, c);
    // A rating above 100 goes on right of the bar; past the page's edge
    // nothing more can show.
    const int filled = page_.Tabulka.Score / 5;
    for (int i = 1; i <= filled && x + 8 * i - 6 < canvas.width(); ++i)
        canvas.fillRect(x + 8 * i - 6, y + 152, x + 8 * i + 1, y + 166, kYellow);

    Tab_Text(QStringLiteral(" Výrobce "), x, y + 33);
    Tab_Text(QStringLiteral(" Minimální konfigurace "), x, y + 69);
    Tab_Text(QStringLiteral(" Doporučená konfigurace "), x, y + 105);
    // From here on the title, score and values are yellow. Only the title and the score are 12
    // point.
    canvas.font.Color = kYellow;
    canvas.font.Size = 12;
    Tab_Text(page_.Tabulka.Title, x, y + 2);
    Tab_Text(QString::number(page_.Tabulka.Score), x, y + 149);
    canvas.font.Size = 10;
    Tab_Text(page_.Tabulka.Producer, x, y + 51);
    Tab_Text(page_.Tabulka.MinConfig, x, y + 87);
    Tab_Text(page_.Tabulka.RecConfig, x, y + 123);
    // Restores the font saved before the table and leaves the pen yellow.
    canvas.font = page_.SavedFont;
    canvas.penColor = kYellow;
}

// NORMAL draws the picture once at the origin, STRETCH spreads it over 800 columns by the page
// height, and TILE repeats it. Any other mode draws nothing.
void ArticleEngine::VykresliPozadi() {
    const QImage pic = loadLinkPicture(P(1));
    const QString mode = config::asciiUpper(P(2));
    if (mode == u"NORMAL") {
        canvas.drawImage(0, 0, pic);
    } else if (mode == u"STRETCH") {
        canvas.stretchImage(QRect(0, 0, 800, page_.PageHeight), pic);
    } else if (mode == u"TILE") {
        const int w = pic.width(), h = pic.height();
        // An empty picture would divide by zero below.
        if (w <= 0 || h <= 0)
            return;
        const int nx = 800 / w;
        const int ny = page_.PageHeight / h;
        // Covers the area with whole tiles, one more in each direction than fit. For example, a
        // 300x256 picture on a page 1000 high gives nx = 2, ny = 3 and a 900x1024 area.
        canvas.tileImage(QRect(0, 0, (nx + 1) * w, (ny + 1) * h), pic);
    }
}

} // namespace vellora::article
