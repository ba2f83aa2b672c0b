// SPDX-License-Identifier: GPL-2.0-or-later
#include "article/PageBands.h"

#include "platform/Memory.h"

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
    ++drawn_;
    const int spare = PageList::spareRows(sx_, sy_);
    const QSize size(page.deviceSize(sx_, sy_).width(), kBandRows + 2 * spare);
    // A free band, or the one shown longest ago, takes the new rows.
    Band* slot = nullptr;
    for (Band& b : bands_)
        if (b.index < 0 || !slot || (slot->index >= 0 && b.used < slot->used))
            slot = &b;
    if (bands_.size() < kept_ && (!slot || slot->index >= 0)) {
        bands_.push_back({});
        slot = &bands_.back();
        if (!pool_.empty() && pool_.back().size() == size) {
            slot->image = pool_.back();
            pool_.pop_back();
        }
    }
    if (slot->image.size() != size) {
        // Every band's memory at once: mapping it band by band while the
        // page scrolls would stall the first screenfuls.
        std::vector<QImage> pool =
            platform::populatedImages(size, QImage::Format_RGB32, int(kept_));
        for (std::size_t i = 0; i < bands_.size(); ++i) {
            bands_[i].image = pool[i];
            if (&bands_[i] != slot)
                bands_[i].index = -1;
        }
        pool_.assign(pool.begin() + std::ptrdiff_t(bands_.size()), pool.end());
    }
    slot->index = index;
    slot->used = clock_;
    page.paintBand(slot->image, sx_, sy_, index * kBandRows, spare);
    return slot->image;
}

void PageBands::draw(QPainter& painter, const QRect& area, const PageList& page,
                     QPoint pageTopLeft) {
    // Rasterised at the device's own pixels: on a screen of two device
    // pixels to the point, a band drawn at the logical scale and enlarged
    // would blur the text.
    const double dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QTransform t = painter.transform() * QTransform::fromScale(dpr, dpr);
    const double sx = t.m11(), sy = t.m22();
    if (&page != page_ || page.generation() != generation_ || sx != sx_ || sy != sy_) {
        // The bands' memory stays for the next page: mapping it anew costs
        // more than drawing into it.
        for (Band& b : bands_)
            b.index = -1;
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
    const QSize device = page.deviceSize(sx, sy);
    const int rows = device.height(), columns = device.width();

    painter.save();
    painter.resetTransform();
    painter.scale(1 / dpr, 1 / dpr);
    painter.setClipRect(target, Qt::IntersectClip);
    if (at.x() > target.left() || at.x() + columns <= target.right() || at.y() > target.top() ||
        at.y() + rows <= target.bottom())
        painter.fillRect(target, Qt::black);
    const int first = std::max(0, floorDiv(target.top() - at.y(), kBandRows));
    const int last = floorDiv(std::min(target.bottom() - at.y(), rows - 1), kBandRows);
    // A screen so tall that the text area shows more bands than are kept
    // keeps a few more than it shows, or every paint would draw them anew.
    const std::size_t shown =
        std::size_t(std::max(0, (target.height() + kBandRows - 1) / kBandRows + 1));
    if (shown + 4 > kept_) {
        kept_ = shown + 4;
        pool_.clear();
    }
    const int spare = PageList::spareRows(sx, sy);
    for (int i = first; i <= last; ++i) {
        const QImage& image = band(page, i);
        painter.drawImage(QPoint(at.x(), at.y() + i * kBandRows), image,
                          QRect(0, spare, image.width(), kBandRows));
    }
    painter.restore();
}

} // namespace vellora::article
