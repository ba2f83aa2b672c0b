// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "article/PageList.h"

#include <QImage>
#include <QPainter>
#include <vector>

namespace vellora::article {

// Shows a page inside a clipping area of the scene at the screen's own
// resolution: the page's rows are rasterised from its list in bands of
// device pixels, and the last few bands are kept, so scrolling copies what
// is already drawn and draws only rows coming into view.
class PageBands {
public:
    static constexpr int kBandRows = 256;
    // Bands kept, unless the text area shows more than this at once.
    static constexpr std::size_t kKeptBands = 12;

    // painter's transform maps the scene to the device (whose own pixel
    // ratio the bands are drawn at); the page's top-left
    // corner lies at pageTopLeft on the scene.
    void draw(QPainter& painter, const QRect& area, const PageList& page, QPoint pageTopLeft);
    // Bands drawn since the page or the scale last changed (for tests).
    int bandsDrawn() const { return drawn_; }

private:
    struct Band {
        int index = 0;
        QImage image;
        quint64 used = 0;
    };
    const QImage& band(const PageList& page, int index);

    std::vector<Band> bands_;
    std::vector<QImage> pool_; // memory for bands not made yet
    std::size_t kept_ = kKeptBands;
    quint64 generation_ = ~0ull;
    const PageList* page_ = nullptr;
    double sx_ = 0, sy_ = 0;
    quint64 clock_ = 0;
    int drawn_ = 0;
};

} // namespace vellora::article
