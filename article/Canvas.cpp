#include "article/Canvas.h"

#include "article/PageState.h"

#include <cstdlib>

namespace vellora::article {

namespace {

// Points to pixels at 96 per inch, rounded the way the platform's MulDiv
// rounds, and kept within sizes a page can show.
int pixelSize(int points) {
    const long long scaled = std::llabs(static_cast<long long>(points)) * 96;
    const int pixels = static_cast<int>((scaled + 36) / 72);
    return std::clamp(pixels, 1, 2000);
}

} // namespace

void applyStyleMask(TFont2& font, const QString& mask) {
    auto on = [&](qsizetype i) { return mask.size() > i && (mask[i] == u'X' || mask[i] == u'x'); };
    font.Bold = on(0);
    font.Italic = on(1);
    font.Underline = on(2);
    font.StrikeOut = false;
}

QColor toQColor(Colour c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void registerFontSubstitutes() {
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
PageCanvas::~PageCanvas() {
    finish();
}

void PageCanvas::reset(int width, int height) {
    finish();
    const QSize size(std::max(width, 1), std::max(height, 1));
    // A page of the same size reuses the bitmap: allocating tens of
    // megabytes anew costs more than the layout itself.
    if (image_.size() != size || !image_.isDetached())
        image_ = QImage(size, QImage::Format_RGB32);
    image_.fill(Qt::black);
}

void PageCanvas::finish() {
    painter_.reset();
    painterFont_.reset();
    painterColour_.reset();
}

QPainter& PageCanvas::painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setBackgroundMode(Qt::TransparentMode);
        painter_->setBrush(Qt::NoBrush);
    }
    return *painter_;
}

const QFont& PageCanvas::qfont() {
    if (builtFor_ && builtFor_->Name == font.Name && builtFor_->Size == font.Size &&
        builtFor_->Bold == font.Bold && builtFor_->Italic == font.Italic &&
        builtFor_->Underline == font.Underline && builtFor_->StrikeOut == font.StrikeOut)
        return qfont_;
    QFont f(font.Name);
    f.setPixelSize(pixelSize(font.Size));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    f.setKerning(false);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    f.setHintingPreference(QFont::PreferFullHinting);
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
    qfont();
    return std::min(metrics_->horizontalAdvance(withoutTabs(text)), kFar);
}

int PageCanvas::textHeight(const QString& text) {
    qfont();
    return text.isEmpty() ? 0 : metrics_->height();
}

int PageCanvas::charWidth(QChar c) {
    qfont();
    return metrics_->horizontalAdvance(c == u'\t' ? QChar(u' ') : c);
}

void PageCanvas::textOut(int x, int y, const QString& text) {
    const QFont& f = qfont();
    QPainter& p = painter();
    if (painterFont_ != builtFor_) {
        p.setFont(f);
        painterFont_ = builtFor_;
    }
    if (painterColour_ != font.Color) {
        p.setPen(toQColor(font.Color));
        painterColour_ = font.Color;
    }
    p.drawText(QPoint(x, y + metrics_->ascent()), withoutTabs(text));
}

void PageCanvas::plot(const std::vector<QPoint>& points) {
    QPainter& p = painter();
    p.setPen(QPen(toQColor(penColor), 0));
    painterColour_.reset();
    p.drawPoints(points.data(), static_cast<int>(points.size()));
}

void PageCanvas::lineTo(int x, int y) {
    if (penWidth > 1) {
        QPainter& p = painter();
        p.setPen(QPen(toQColor(penColor), penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painterColour_.reset();
        p.drawLine(pen_, QPoint(x, y));
        pen_ = {x, y};
        return;
    }
    // Bresenham from the pen to (x, y), the end point left out.
    std::vector<QPoint> points;
    int x0 = pen_.x(), y0 = pen_.y();
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    while (x0 != x || y0 != y) {
        if (x0 >= -1 && y0 >= -1 && x0 <= width() && y0 <= height())
            points.emplace_back(x0, y0);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
        if (points.size() > 1'000'000)
            break;
    }
    plot(points);
    pen_ = {x, y};
}

void PageCanvas::rectangle(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top)
        return;
    moveTo(left, top);
    lineTo(right - 1, top);
    lineTo(right - 1, bottom - 1);
    lineTo(left, bottom - 1);
    lineTo(left, top);
}

void PageCanvas::fillRect(int left, int top, int right, int bottom, Colour colour) {
    if (right > left && bottom > top)
        painter().fillRect(QRect(left, top, right - left, bottom - top), toQColor(colour));
}

void PageCanvas::drawImage(int x, int y, const QImage& picture) {
    painter().drawImage(x, y, picture);
}

void PageCanvas::stretchImage(const QRect& target, const QImage& picture) {
    painter().drawImage(target, picture);
}

void PageCanvas::tileImage(const QRect& area, const QImage& picture) {
    QPainter& p = painter();
    p.setBrushOrigin(area.topLeft());
    p.fillRect(area, QBrush(picture));
    p.setBrushOrigin(0, 0);
}

} // namespace vellora::article
