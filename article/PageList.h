// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "article/Colors.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace vellora::article {

// A font as the page holds it: face, size in points, style and colour.
struct TFont2 {
    QString Name = QStringLiteral("Verdana");
    int Size = 10;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    Colour Color = 0xFFFFFF;
    bool operator==(const TFont2&) const = default;
};

QColor toQColor(Colour c);

// The font Qt draws a page font with, at 1x: whole pixels of grey, no
// colour fringes, no kerning.
QFont pageQFont(const TFont2& font);

// What the layout drew on the page, in the order it drew it, at page
// coordinates. The page's pixels are made from it only for the rows shown,
// at the scale they are shown at; at 1x they are exactly the page bitmap.
class PageList {
public:
    struct Op {
        enum Kind : quint8 { Text, Line, Fill, Picture, Stretch, Tile };
        Kind kind = Text;
        int font = -1; // Text: index into the page's fonts
        Colour colour = 0;
        int width = 1; // Line: the pen width
        int steps = 0; // Line: the steps of a thin line walked, end point excluded
        QPoint at, to; // Text: the baseline's start; Line: from and to
        QRect rect;    // Fill, Picture, Stretch, Tile: the area
        QString text;
        QImage picture;
        int top = 0, bottom = 0; // page rows the op may touch, bottom excluded
        int line = 0;            // Text: the article's line that drew it, from 1
    };

    // What a page's list may hold, in bytes of operations and of pictures (a
    // picture drawn many times counts once): past it the layout stops with
    // a layout error, as a hostile article would otherwise take the memory.
    static constexpr qint64 kBudgetBytes = qint64(256) << 20;
    void setBudget(qint64 bytes) { budget_ = bytes; }
    // The article's line that what is drawn next comes from: a hit of the
    // search is found on the page by it.
    void setSourceLine(int line) { sourceLine_ = line; }

    // The page's text as a person reads it: rows in the order the article
    // draws them, each the runs of one baseline, left to right.
    struct TextRow {
        QString text;
        QRect rect;             // page pixels
        std::vector<int> edges; // left edge of each character, and the row's end
        int line = 0;           // the article's line that drew the row, from 1
    };
    std::vector<TextRow> textRows() const;

    void reset(QSize size);
    QSize size() const { return size_; }
    // Changes whenever what the page shows does.
    quint64 generation() const { return generation_; }
    const std::vector<Op>& ops() const { return ops_; }

    void text(const TFont2& font, QPoint baseline, int cellTop, int cellHeight,
              const QString& text);
    // A thin line leaves its end point out, as the page's lines always did.
    void line(Colour colour, int width, QPoint from, QPoint to);
    void fill(const QRect& area, Colour colour);
    void picture(QPoint at, const QImage& picture);
    void stretch(const QRect& area, const QImage& picture);
    void tile(const QRect& area, const QImage& picture);

    // Draws the page's rows [top, bottom) through the painter, whose
    // transform takes page pixels to the target. scale is that transform's
    // vertical factor; pictures are smoothed and thin lines drawn as blocks
    // when it is not 1.
    void replay(QPainter& painter, double top, double bottom, double sx, double sy) const;
    // Rows of device pixels [deviceTop, deviceTop + height) of the page
    // drawn at the scale, the page's left edge at column 0.
    QImage band(double sx, double sy, int deviceTop, int height) const;
    // The whole page at 1x, or as many rows from its top as a picture of
    // kMaxRenderPixels holds: the rows renderedRows() says.
    static constexpr qint64 kMaxRenderPixels = qint64(32) << 20;
    QImage render() const;
    int renderedRows() const;
    // The page's size in device pixels at the scale; at least one column.
    QSize deviceSize(double sx, double sy) const;
    // Paints a band into an image of the band's rows and spare rows above
    // and below it, keeping the image's memory when its width fits.
    void paintBand(QImage& image, double sx, double sy, int deviceTop, int spare) const;
    // The rows a band needs to spare at the scale.
    static int spareRows(double sx, double sy);

private:
    bool visible(int top, int bottom) const { return bottom > 0 && top < size_.height(); }
    void add(Op op);
    void textOp(int font, Colour colour, QPoint baseline, int cellTop, int cellHeight,
                const QString& text);
    void pictureOp(Op::Kind kind, const QRect& area, const QImage& picture);
    static void blocks(QPainter& p, const std::vector<QPoint>& points, const QColor& colour);
    static void mapped(QPainter& p, const Op& op);
    const QFont& qfont(int index) const;
    bool outlined(int index) const;

    QSize size_;
    quint64 generation_ = 0;
    qint64 budget_ = kBudgetBytes;
    qint64 used_ = 0;
    QSet<qint64> pictures_; // counted already
    std::vector<Op> ops_;
    std::vector<TFont2> fonts_;
    QHash<QString, int> fontIndex_;
    int lastFont_ = 0;
    int sourceLine_ = 0;
    mutable std::vector<std::optional<QFont>> qfonts_;
    mutable std::vector<int> outlined_; // -1 unknown, 0 bitmap, 1 outline
};

} // namespace vellora::article
