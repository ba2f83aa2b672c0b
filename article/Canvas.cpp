// SPDX-License-Identifier: GPL-2.0-or-later
#include "article/Canvas.h"

#include "article/PageState.h"

#include <cstdlib>

namespace vellora::article {

// StrikeOut is always cleared, since the mask has no place for it; for example, "X-x" turns bold
// and underline on and italic off.
void applyStyleMask(TFont2& font, const QString& mask) {
    auto on = [&](qsizetype i) { return mask.size() > i && (mask[i] == u'X' || mask[i] == u'x'); };
    font.Bold = on(0);
    font.Italic = on(1);
    font.Underline = on(2);
    font.StrikeOut = false;
}

void registerFontSubstitutes() {
    // The flag makes a second call return at once, so the substitutes are inserted only on the
    // first call.
    static bool done = false;
    if (done)
        return;
    done = true;
    QFont::insertSubstitutions(QStringLiteral("Verdana"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

PageCanvas::PageCanvas() = default;
PageCanvas::~PageCanvas() = default;

void PageCanvas::reset(int width, int height) {
    // Each side is raised to at least 1, so a zero or negative size still gives a page.
    list_.reset(QSize(std::max(width, 1), std::max(height, 1)));
}

const QImage& PageCanvas::image() const {
    // The bitmap is cached against the list's generation: an unchanged list returns the stored
    // image, while a changed one is rendered again.
    if (imageGeneration_ != list_.generation()) {
        image_ = list_.render();
        imageGeneration_ = list_.generation();
    }
    return image_;
}

const QFont& PageCanvas::qfont() {
    // The built font is reused while the name, size and four style flags match; the colour is not
    // compared, so a colour change alone keeps the font and metrics.
    if (builtFor_ && builtFor_->Name == font.Name && builtFor_->Size == font.Size &&
        builtFor_->Bold == font.Bold && builtFor_->Italic == font.Italic &&
        builtFor_->Underline == font.Underline && builtFor_->StrikeOut == font.StrikeOut)
        return qfont_;
    const QFont f = pageQFont(font);
    qfont_ = f;
    metrics_.emplace(qfont_);
    builtFor_ = font;
    return qfont_;
}

namespace {

// The page's text output knows no tab stops: a tab is one character of the
// font, blank like a space, so tabbed lines keep their width.
QString withoutTabs(const QString& text) {
    if (!text.contains(u'\t'))
        return text;
    QString t = text;
    t.replace(u'\t', u' ');
    return t;
}

} // namespace

int PageCanvas::textWidth(const QString& text) {
    // Calling qfont() first makes metrics_ exist and match the current font; the width is capped
    // at kFar.
    qfont();
    return std::min(metrics_->horizontalAdvance(withoutTabs(text)), kFar);
}

int PageCanvas::textHeight(const QString& text) {
    qfont();
    // Empty text has height 0; any other text has the font's cell height, whatever it holds.
    return text.isEmpty() ? 0 : metrics_->height();
}

int PageCanvas::charWidth(QChar c) {
    qfont();
    return metrics_->horizontalAdvance(c == u'\t' ? QChar(u' ') : c);
}

void PageCanvas::textOut(int x, int y, const QString& text) {
    qfont();
    // y is the cell's top: the text is placed at the baseline y + ascent, and the list also gets
    // the top and the cell height.
    list_.text(font, QPoint(x, y + metrics_->ascent()), y, metrics_->height(), withoutTabs(text));
}

void PageCanvas::lineTo(int x, int y) {
    // The segment runs from the pen's last point, and the pen then moves to its end, so rectangle
    // traces its outline by chaining calls.
    list_.line(penColor, penWidth, pen_, QPoint(x, y));
    pen_ = {x, y};
}

void PageCanvas::rectangle(int left, int top, int right, int bottom) {
    // An empty or inverted area draws nothing; rectangle(0, 0, 10, 5) outlines columns 0 to 9 and
    // rows 0 to 4.
    if (right <= left || bottom <= top)
        return;
    moveTo(left, top);
    lineTo(right - 1, top);
    lineTo(right - 1, bottom - 1);
    lineTo(left, bottom - 1);
    lineTo(left, top);
}

void PageCanvas::fillRect(int left, int top, int right, int bottom, Colour colour) {
    // As with rectangle, an empty or inverted area is skipped.
    if (right > left && bottom > top)
        list_.fill(QRect(left, top, right - left, bottom - top), colour);
}

void PageCanvas::drawImage(int x, int y, const QImage& picture) {
    list_.picture(QPoint(x, y), picture);
}

void PageCanvas::stretchImage(const QRect& target, const QImage& picture) {
    list_.stretch(target, picture);
}

void PageCanvas::tileImage(const QRect& area, const QImage& picture) {
    list_.tile(area, picture);
}

} // namespace vellora::article
