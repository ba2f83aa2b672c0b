#pragma once

#include "article/Colors.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>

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

// A style mask of the markup: "X" (either case) in places 1 to 3 switches
// bold, italic and underline on; anything else, or a missing place, off.
void applyStyleMask(TFont2& font, const QString& mask);

// The page bitmap and its canvas, drawing by the rules the page layouts were
// made for: text is placed by the top-left corner of its cell and drawn
// without a background, a line leaves its end point unpainted, a rectangle
// leaves out its right and bottom edges. Sizes are points at 96 pixels per
// inch; a text's width is its advance, its height the font's cell.
class PageCanvas {
public:
    PageCanvas();
    ~PageCanvas();

    // A new black page; the font stays.
    void reset(int width, int height);
    const QImage& image() const { return image_; }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }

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

    // Ends drawing, so the image can be read or saved.
    void finish();

    // The font as Qt draws it (exposed for measuring outside a page).
    const QFont& qfont();

private:
    QPainter& painter();
    void plot(const std::vector<QPoint>& points);

    QImage image_;
    std::unique_ptr<QPainter> painter_;
    std::optional<TFont2> builtFor_;
    std::optional<TFont2> painterFont_;
    std::optional<Colour> painterColour_;
    QFont qfont_;
    std::optional<QFontMetrics> metrics_;
    QPoint pen_;
};

// Registers the substitutes for the faces issues name most: Verdana, Arial
// and MS Sans Serif map to the closest installed faces. Fonts registered
// from the issue itself still come first.
void registerFontSubstitutes();

} // namespace vellora::article
