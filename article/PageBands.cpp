#include "article/PageBands.h"

#include <cmath>

namespace vellora::article {

namespace {

int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

const QImage& PageBands::band(const PageList& page, int index) {
    ++clock_;
    for (Band& b : bands_)
        if (b.index == index) {
            b.used = clock_;
            return b.image;
        }
    Band fresh{index, page.band(sx_, sy_, index * kBandRows, kBandRows), clock_};
    ++drawn_;
    if (bands_.size() < kKeptBands) {
        bands_.push_back(std::move(fresh));
        return bands_.back().image;
    }
    auto oldest = std::min_element(bands_.begin(), bands_.end(),
                                   [](const Band& a, const Band& b) { return a.used < b.used; });
    *oldest = std::move(fresh);
    return oldest->image;
}

void PageBands::draw(QPainter& painter, const QRect& area, const PageList& page,
                     QPoint pageTopLeft) {
    const QTransform t = painter.transform();
    const double sx = t.m11(), sy = t.m22();
    if (&page != page_ || page.generation() != generation_ || sx != sx_ || sy != sy_) {
        bands_.clear();
        page_ = &page;
        generation_ = page.generation();
        sx_ = sx;
        sy_ = sy;
        drawn_ = 0;
    }
    const QRect target = t.mapRect(QRectF(area)).toAlignedRect();
    // The page stands on whole device pixels, so its bands keep one grid
    // wherever it scrolls to.
    const QPointF corner = t.map(QPointF(pageTopLeft));
    const QPoint at(qRound(corner.x()), qRound(corner.y()));
    const int rows = static_cast<int>(std::ceil(page.size().height() * sy - 1e-9));
    const int columns = static_cast<int>(std::ceil(page.size().width() * sx - 1e-9));

    painter.save();
    painter.resetTransform();
    painter.setClipRect(target, Qt::IntersectClip);
    if (at.x() > target.left() || at.x() + columns <= target.right() || at.y() > target.top() ||
        at.y() + rows <= target.bottom())
        painter.fillRect(target, Qt::black);
    const int first = std::max(0, floorDiv(target.top() - at.y(), kBandRows));
    const int last = floorDiv(std::min(target.bottom() - at.y(), rows - 1), kBandRows);
    for (int i = first; i <= last; ++i)
        painter.drawImage(QPoint(at.x(), at.y() + i * kBandRows), band(page, i));
    painter.restore();
}

} // namespace vellora::article
