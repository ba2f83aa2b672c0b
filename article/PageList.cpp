// SPDX-License-Identifier: GPL-2.0-or-later
#include "article/PageList.h"

#include "article/Errors.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace vellora::article {

namespace {

// Points to pixels at 96 per inch, rounded the way the platform's MulDiv
// rounds, and kept within sizes a page can show.
int pixelSize(int points) {
    const long long scaled = std::llabs(static_cast<long long>(points)) * 96;
    const int pixels = static_cast<int>((scaled + 36) / 72);
    return std::clamp(pixels, 1, 2000);
}

// The steps a thin line may take inside the page before the rest of it is
// given up: a hostile article cannot make one line cost without end.
constexpr int kMaxLinePoints = 1'000'000;

// Walks a thin line from one end, the end point left out, calling visit for
// every point near the page; stops after maxSteps steps (all when -1).
// Answers the steps taken.
template <typename Visit>
int walkLine(QPoint from, QPoint to, QSize page, int maxSteps, Visit&& visit) {
    int x0 = from.x(), y0 = from.y();
    const int x = to.x(), y = to.y();
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    int steps = 0, near = 0;
    while ((x0 != x || y0 != y) && steps != maxSteps) {
        ++steps;
        if (x0 >= -1 && y0 >= -1 && x0 <= page.width() && y0 <= page.height()) {
            visit(x0, y0);
            ++near;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
        if (maxSteps < 0 && near > kMaxLinePoints)
            break;
    }
    return steps;
}

} // namespace

QColor toQColor(Colour c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QFont pageQFont(const TFont2& font) {
    QFont f(font.Name);
    f.setPixelSize(pixelSize(font.Size));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    f.setKerning(false);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

std::vector<PageList::TextRow> PageList::textRows() const {
    // In the order the layout drew them, which is the article's own order:
    // a second column follows the first, a table or a link placed at a
    // fixed spot stands where its command does. Runs on one baseline, left
    // to right, make one row; a run drawn over the row's own letters (a
    // shadow, a letter of a gradient's shadow) is passed over.
    std::vector<TextRow> rows;
    int rowBaseline = 0, rowEnd = 0;
    for (const Op& op : ops_) {
        if (op.kind != Op::Text || op.text.isEmpty())
            continue;
        const QFontMetrics fm(qfont(op.font));
        const bool sameLine = !rows.empty() && std::abs(op.at.y() - rowBaseline) <= fm.height() / 3;
        if (sameLine && op.at.x() < rowEnd - 2) {
            const TextRow& row = rows.back();
            const auto under = std::find_if(row.edges.begin(), row.edges.end(),
                                            [&](int e) { return std::abs(e - op.at.x()) <= 4; });
            if (under != row.edges.end() &&
                row.text.mid(under - row.edges.begin(), op.text.size()) == op.text)
                continue;
        }
        if (!sameLine || op.at.x() < rowEnd - 2) {
            rows.push_back({});
            rows.back().line = op.line;
            rowBaseline = op.at.y();
            rowEnd = op.at.x();
        }
        TextRow& row = rows.back();
        if (!row.text.isEmpty() && op.at.x() > rowEnd + fm.horizontalAdvance(u' ') / 2) {
            row.text += u' ';
            row.edges.push_back(rowEnd);
        }
        int x = op.at.x();
        for (qsizetype i = 0; i < op.text.size(); ++i) {
            row.edges.push_back(x);
            x = op.at.x() + fm.horizontalAdvance(op.text, int(i + 1));
        }
        row.text += op.text;
        rowEnd = x;
        row.rect |= QRect(op.at.x(), op.at.y() - fm.ascent(), x - op.at.x(), fm.height());
    }
    // A row drawn above the one before it, over the same columns (a
    // table's values after its labels, a link placed at a fixed spot), is
    // read where it stands among them; a second column beside the first
    // still follows it.
    std::vector<TextRow> ordered;
    ordered.reserve(rows.size());
    for (TextRow& row : rows) {
        row.edges.push_back(row.rect.right() + 1);
        auto at = ordered.end();
        const auto overlaps = [&](const TextRow& other) {
            return other.rect.left() <= row.rect.right() && row.rect.left() <= other.rect.right();
        };
        while (at != ordered.begin() && (at - 1)->rect.top() > row.rect.top() &&
               overlaps(*(at - 1)))
            --at;
        ordered.insert(at, std::move(row));
    }
    return ordered;
}

void PageList::reset(QSize size) {
    size_ = size;
    ops_.clear();
    fonts_.clear();
    fontIndex_.clear();
    lastFont_ = 0;
    qfonts_.clear();
    outlined_.clear();
    used_ = 0;
    pictures_.clear();
    ++generation_;
}

void PageList::add(Op op) {
    if (!visible(op.top, op.bottom))
        return;
    qint64 cost = qint64(sizeof(Op)) + op.text.size() * qint64(sizeof(QChar));
    if (!op.picture.isNull() && !pictures_.contains(op.picture.cacheKey())) {
        pictures_.insert(op.picture.cacheKey());
        cost += op.picture.sizeInBytes();
    }
    used_ += cost;
    if (used_ > budget_)
        throw LayoutError(QStringLiteral("Stránka článku je příliš velká: zabrala by víc než "
                                         "%1 MB paměti.")
                              .arg(budget_ >> 20));
    ops_.push_back(std::move(op));
    ++generation_;
}

void PageList::text(const TFont2& font, QPoint baseline, int cellTop, int cellHeight,
                    const QString& text) {
    // The colour goes with each run: a gradient changes it letter by letter.
    TFont2 face = font;
    face.Color = 0;
    if (!fonts_.empty() && fonts_[std::size_t(lastFont_)] == face)
        return textOp(lastFont_, font.Color, baseline, cellTop, cellHeight, text);
    const QString key = QStringLiteral("%1|%2|%3%4%5%6")
                            .arg(face.Name)
                            .arg(face.Size)
                            .arg(face.Bold)
                            .arg(face.Italic)
                            .arg(face.Underline)
                            .arg(face.StrikeOut);
    auto it = fontIndex_.find(key);
    if (it == fontIndex_.end()) {
        it = fontIndex_.insert(key, static_cast<int>(fonts_.size()));
        fonts_.push_back(face);
    }
    lastFont_ = *it;
    textOp(lastFont_, font.Color, baseline, cellTop, cellHeight, text);
}

void PageList::textOp(int font, Colour colour, QPoint baseline, int cellTop, int cellHeight,
                      const QString& text) {
    Op op;
    op.kind = Op::Text;
    op.font = font;
    op.colour = colour;
    op.at = baseline;
    op.text = text;
    op.line = sourceLine_;
    // Italic overhangs and accents may leave the cell a little.
    op.top = cellTop - cellHeight / 2;
    op.bottom = cellTop + 2 * cellHeight;
    add(std::move(op));
}

void PageList::line(Colour colour, int width, QPoint from, QPoint to) {
    Op op;
    op.kind = Op::Line;
    op.colour = colour;
    op.width = width;
    op.at = from;
    op.to = to;
    if (width > 1) {
        op.top = std::min(from.y(), to.y()) - width;
        op.bottom = std::max(from.y(), to.y()) + width + 1;
    } else {
        int top = INT_MAX, bottom = INT_MIN;
        op.steps = walkLine(from, to, size_, -1, [&](int, int y) {
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        });
        if (top > bottom)
            return;
        op.top = top;
        op.bottom = bottom;
    }
    add(std::move(op));
}

void PageList::fill(const QRect& area, Colour colour) {
    Op op;
    op.kind = Op::Fill;
    op.rect = area;
    op.colour = colour;
    op.top = area.top();
    op.bottom = area.bottom() + 1;
    add(std::move(op));
}

void PageList::pictureOp(Op::Kind kind, const QRect& area, const QImage& picture) {
    Op op;
    op.kind = kind;
    op.rect = area;
    // Backgrounds are read pixel by pixel when drawn.
    op.picture = kind == Op::Picture ? picture
                                     : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    op.top = area.top();
    op.bottom = area.bottom() + 1;
    add(std::move(op));
}

void PageList::picture(QPoint at, const QImage& picture) {
    pictureOp(Op::Picture, QRect(at, picture.size()), picture);
}

void PageList::stretch(const QRect& area, const QImage& picture) {
    pictureOp(Op::Stretch, area, picture);
}

void PageList::tile(const QRect& area, const QImage& picture) {
    pictureOp(Op::Tile, area, picture);
}

const QFont& PageList::qfont(int index) const {
    if (qfonts_.size() != fonts_.size()) {
        qfonts_.resize(fonts_.size());
        outlined_.resize(fonts_.size(), -1);
    }
    std::optional<QFont>& f = qfonts_[std::size_t(index)];
    if (!f)
        f = pageQFont(fonts_[std::size_t(index)]);
    return *f;
}

bool PageList::outlined(int index) const {
    const QFont& f = qfont(index);
    int& known = outlined_[std::size_t(index)];
    if (known < 0) {
        const QFontInfo info(f);
        known = QFontDatabase::isSmoothlyScalable(info.family(), info.styleName()) ? 1 : 0;
    }
    return known == 1;
}

void PageList::replay(QPainter& p, double top, double bottom, double sx, double sy) const {
    const bool scaled = sx != 1.0 || sy != 1.0;
    const bool smaller = sx < 1.0 || sy < 1.0;
    p.setBackgroundMode(Qt::TransparentMode);
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    int font = -1;
    qint64 textColour = -1; // none set yet
    std::vector<QPoint> points;
    for (const Op& op : ops_) {
        if (op.bottom <= top || op.top >= bottom)
            continue;
        switch (op.kind) {
        case Op::Text: {
            const QFont& f = qfont(op.font);
            if (scaled && !outlined(op.font)) {
                // A bitmap face has no larger glyphs: its 1x letters, smoothed.
                const QFontMetrics fm(f);
                const int h = fm.height();
                QImage letters(std::min(fm.horizontalAdvance(op.text) + 2 * h, 16384), 3 * h,
                               QImage::Format_ARGB32_Premultiplied);
                letters.fill(Qt::transparent);
                QPainter lp(&letters);
                lp.setFont(f);
                lp.setPen(toQColor(op.colour));
                lp.drawText(QPoint(h, h + fm.ascent()), op.text);
                lp.end();
                p.drawImage(QPoint(op.at.x() - h, op.at.y() - fm.ascent() - h), letters);
                break;
            }
            if (font != op.font) {
                p.setFont(f);
                font = op.font;
            }
            if (textColour != qint64(op.colour)) {
                p.setPen(toQColor(op.colour));
                textColour = op.colour;
            }
            p.drawText(op.at, op.text);
            break;
        }
        case Op::Line:
            textColour = -1;
            if (op.width > 1) {
                p.setPen(
                    QPen(toQColor(op.colour), op.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
                p.drawLine(op.at, op.to);
                break;
            }
            points.clear();
            walkLine(op.at, op.to, size_, op.steps, [&](int x, int y) {
                if (y + 1 > top && y < bottom)
                    points.emplace_back(x, y);
            });
            if (!scaled || smaller) {
                // Whole device pixels: a line never thins away below 1x.
                p.setPen(QPen(toQColor(op.colour), 0));
                p.drawPoints(points.data(), static_cast<int>(points.size()));
                break;
            }
            blocks(p, points, toQColor(op.colour));
            break;
        case Op::Fill:
            if (!op.rect.isEmpty())
                p.fillRect(op.rect, toQColor(op.colour));
            break;
        case Op::Picture:
            p.drawImage(op.rect.topLeft(), op.picture);
            break;
        case Op::Stretch:
        case Op::Tile:
            mapped(p, op);
            break;
        }
    }
}

namespace {

// The first device pixel whose centre lies at or past page coordinate c.
int firstDevicePixel(double c, double scale, double offset) {
    return static_cast<int>(std::ceil(c * scale + offset - 0.5));
}

} // namespace

void PageList::blocks(QPainter& p, const std::vector<QPoint>& points, const QColor& colour) {
    // Each point a block of one size, however its edges fall between device
    // pixels: a pattern of one-pixel strips (the picture shadows) stays even.
    // Runs of points are one block along the run.
    const QTransform t = p.transform();
    const double sx = t.m11(), sy = t.m22(), ox = t.dx(), oy = t.dy();
    const int bx = std::max(1, static_cast<int>(std::lround(sx)));
    const int by = std::max(1, static_cast<int>(std::lround(sy)));
    p.save();
    p.resetTransform();
    for (std::size_t i = 0; i < points.size();) {
        std::size_t j = i + 1;
        const bool across = j < points.size() && points[j].y() == points[i].y();
        while (j < points.size() && (across ? points[j].y() == points[i].y() &&
                                                  std::abs(points[j].x() - points[j - 1].x()) == 1
                                            : points[j].x() == points[i].x() &&
                                                  std::abs(points[j].y() - points[j - 1].y()) == 1))
            ++j;
        const QRect run = QRect(points[i], points[j - 1]).normalized();
        const int left = firstDevicePixel(run.left(), sx, ox);
        const int top = firstDevicePixel(run.top(), sy, oy);
        const int right = run.width() > 1 ? firstDevicePixel(run.right() + 1, sx, ox) : left + bx;
        const int bottom = run.height() > 1 ? firstDevicePixel(run.bottom() + 1, sy, oy) : top + by;
        p.fillRect(QRect(left, top, right - left, bottom - top), colour);
        i = j;
    }
    p.restore();
}

void PageList::mapped(QPainter& p, const Op& op) {
    // Every device pixel shows the picture pixel of the page pixel under its
    // centre, by whole-number arithmetic on the whole sizes: a stretched
    // picture's split lands where it does at 1x on a page of any length, and
    // a band shows exactly what the whole page would.
    const QImage& picture = op.picture;
    const QRect area = op.rect;
    if (picture.isNull() || area.isEmpty())
        return;
    const QTransform t = p.transform();
    const double sx = t.m11(), sy = t.m22(), ox = t.dx(), oy = t.dy();
    const QRect device(0, 0, p.device()->width(), p.device()->height());
    const QRect shown =
        QRect(QPoint(firstDevicePixel(area.left(), sx, ox), firstDevicePixel(area.top(), sy, oy)),
              QPoint(firstDevicePixel(area.left() + area.width(), sx, ox) - 1,
                     firstDevicePixel(area.top() + area.height(), sy, oy) - 1))
            .intersected(device);
    if (shown.isEmpty())
        return;
    const qint64 pw = picture.width(), ph = picture.height();
    const bool stretch = op.kind == Op::Stretch;
    auto source = [&](int d, double scale, double offset, int start, qint64 span, qint64 size) {
        const qint64 page = std::clamp<qint64>(
            static_cast<qint64>(std::floor((d + 0.5 - offset) / scale)) - start, 0, span - 1);
        return static_cast<int>(stretch ? page * size / span : page % size);
    };
    std::vector<int> columns(std::size_t(shown.width()));
    for (int x = 0; x < shown.width(); ++x)
        columns[std::size_t(x)] = source(shown.left() + x, sx, ox, area.left(), area.width(), pw);
    QImage out(shown.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < shown.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(
            picture.constScanLine(source(shown.top() + y, sy, oy, area.top(), area.height(), ph)));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            to[x] = from[columns[std::size_t(x)]];
    }
    p.save();
    p.resetTransform();
    p.drawImage(shown.topLeft(), out);
    p.restore();
}

void PageList::paintBand(QImage& image, double sx, double sy, int deviceTop, int spare) const {
    const QSize device = deviceSize(sx, sy);
    const int width = device.width(), pageBottom = device.height();
    if (image.width() != width || image.format() != QImage::Format_RGB32)
        image = QImage(width, std::max(image.height(), 1), QImage::Format_RGB32);
    const int rows = image.height();
    image.fill(Qt::black);
    QPainter p(&image);
    p.setClipRect(QRect(0, 0, width, std::min(rows, pageBottom - deviceTop + spare)));
    p.setTransform(QTransform(sx, 0, 0, sy, 0, spare - deviceTop));
    // A row of margin each way: a block of a thin line or a smoothed
    // picture edge may reach into the band from a row outside it.
    replay(p, (deviceTop - spare) / sy - 1, (deviceTop - spare + rows) / sy + 1, sx, sy);
}

QSize PageList::deviceSize(double sx, double sy) const {
    return {std::max(1, static_cast<int>(std::ceil(size_.width() * sx - 1e-9))),
            static_cast<int>(std::ceil(size_.height() * sy - 1e-9))};
}

int PageList::spareRows(double sx, double sy) {
    // Scaled glyphs are filled as outlines, whose edge rows come out a shade
    // apart when a clip cuts them: a band is drawn with rows to spare above
    // and below, and only its middle shown, so its edges match its
    // neighbours'.
    return sx == 1.0 && sy == 1.0 ? 0 : 4;
}

QImage PageList::band(double sx, double sy, int deviceTop, int height) const {
    const int spare = spareRows(sx, sy);
    QImage image(1, std::max(height, 1) + 2 * spare, QImage::Format_RGB32);
    paintBand(image, sx, sy, deviceTop, spare);
    return spare ? image.copy(0, spare, image.width(), image.height() - 2 * spare) : image;
}

QImage PageList::render() const {
    return band(1, 1, 0, renderedRows());
}

int PageList::renderedRows() const {
    return static_cast<int>(
        std::min<qint64>(size_.height(), kMaxRenderPixels / std::max(1, size_.width())));
}

} // namespace vellora::article
