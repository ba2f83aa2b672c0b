// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "article/Colors.h"
#include "article/PageList.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>

namespace vellora::article {

// A style mask of the markup: "X" (either case) in places 1 to 3 switches
// bold, italic and underline on; anything else, or a missing place, off.
void applyStyleMask(TFont2& font, const QString& mask);

// The page and its canvas, drawing by the rules the page layouts were made
// for: text is placed by the top-left corner of its cell and drawn without a
// background, a line leaves its end point unpainted, a rectangle leaves out
// its right and bottom edges. Sizes are points at 96 pixels per inch; a
// text's width is its advance, its height the font's cell. What is drawn is
// kept as the page's list; its bitmap is made only when asked for.
class PageCanvas {
public:
    PageCanvas();
    ~PageCanvas();

    // A new black page; the font stays.
    void reset(int width, int height);
    const PageList& list() const { return list_; }
    void setSourceLine(int line) { list_.setSourceLine(line); }
    // The whole page at 1x.
    const QImage& image() const;
    int width() const { return list_.size().width(); }
    int height() const { return list_.size().height(); }

    TFont2 font;
    Colour penColor = 0;
    int penWidth = 1;

    int textWidth(const QString& text);
    int textHeight(const QString& text);
    int charWidth(QChar c);
    void textOut(int x, int y, const QString& text);

    void moveTo(int x, int y) { pen_ = {x, y}; }
    void lineTo(int x, int y);
    // The outline of [left, right) x [top, bottom) in the pen colour.
    void rectangle(int left, int top, int right, int bottom);
    void fillRect(int left, int top, int right, int bottom, Colour colour);
    void drawImage(int x, int y, const QImage& picture);
    void stretchImage(const QRect& target, const QImage& picture);
    // Copies of the picture side by side from the area's top-left corner.
    void tileImage(const QRect& area, const QImage& picture);

    // Drawing needs no ending: the page's bitmap is made from the list.
    void finish() {}

    // The font as Qt draws it (exposed for measuring outside a page).
    const QFont& qfont();

private:
    PageList list_;
    mutable QImage image_;
    mutable quint64 imageGeneration_ = ~0ull;
    std::optional<TFont2> builtFor_;
    QFont qfont_;
    std::optional<QFontMetrics> metrics_;
    QPoint pen_;
};

// Registers the substitutes for the faces issues name most: Verdana, Arial
// and MS Sans Serif map to the closest installed faces. Fonts registered
// from the issue itself still come first.
void registerFontSubstitutes();

} // namespace vellora::article
