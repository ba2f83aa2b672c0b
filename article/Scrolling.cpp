// SPDX-License-Identifier: GPL-2.0-or-later
// The page moving inside the text area: the hidden scroll bar's position and
// hover scrolling near the text area's top and bottom edges.
#include "article/ArticleEngine.h"

#include <cmath>

namespace vellora::article {

void ArticleEngine::setScrollBar1Position(int position) {
    position = std::clamp(position, 0, scroll_.ScrollBar1Max);
    if (position == scroll_.ScrollBar1Position)
        return;
    scroll_.ScrollBar1Position = position;
    ScrollBar1Change();
}

void ArticleEngine::ScrollBar1Change() {
    // A page under 10 pixels has the maximum 0: its only position is the top.
    if (scroll_.ScrollBar1Max == 0) {
        scroll_.TxtImageTop = 0;
    } else {
        const double perStep =
            double(page_.PageHeight - page_.Panel1.height()) / scroll_.ScrollBar1Max;
        scroll_.TxtImageTop = static_cast<int>(std::trunc(-perStep * scroll_.ScrollBar1Position));
    }
    host_->scrolled();
}

void ArticleEngine::Tmr_ScrollTimer() {
    const QPoint p = host_->pointerOnScreen();
    const int l = page_.Panel1.left(), t = page_.Panel1.top(), w = page_.Panel1.width(),
              h = page_.Panel1.height();
    if (p.y() < t || p.y() > t + h || p.x() < l || p.x() > l + w)
        Tmr_Scroll.stop();
    const int before = scroll_.TxtImageTop;
    if (scroll_.Tmr_ScrollTag == 1) {
        const int n = scroll_.TxtImageTop + scroll_.ScrollStep;
        scroll_.TxtImageTop = n < 0 ? n : 0;
    } else if (scroll_.Tmr_ScrollTag == 2) {
        const int n = scroll_.TxtImageTop - scroll_.ScrollStep;
        const int limit = h - page_.PageHeight;
        scroll_.TxtImageTop = limit >= n ? limit : n;
    } else {
        Tmr_Scroll.stop();
        return;
    }
    // Resting at an end moves nothing: the timer rests too, until the pointer
    // or the page moves again.
    if (scroll_.TxtImageTop == before) {
        Tmr_Scroll.stop();
        return;
    }
    host_->scrolled();
}

void ArticleEngine::scrollBy(int pixels) {
    const int end = std::min(0, page_.Panel1.height() - page_.PageHeight);
    const int top = std::clamp(scroll_.TxtImageTop + pixels, end, 0);
    if (top == scroll_.TxtImageTop)
        return;
    scroll_.TxtImageTop = top;
    host_->scrolled();
    // A pointer resting in a scroll band takes up its work again.
    const QPoint p = host_->pointerOnScreen();
    if (scroll_.Tmr_ScrollTag != 0 && page_.Panel1.contains(p))
        startHoverScroll();
}

} // namespace vellora::article
