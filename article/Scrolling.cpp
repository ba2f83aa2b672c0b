// The page moving inside the text area: the hidden scroll bar's position and
// hover scrolling near the text area's top and bottom edges.
#include "article/ArticleEngine.h"

#include <cmath>

namespace vellora::article {

void ArticleEngine::setScrollBar1Position(int position) {
    position = std::clamp(position, 0, ScrollBar1Max);
    if (position == ScrollBar1Position)
        return;
    ScrollBar1Position = position;
    ScrollBar1Change();
}

void ArticleEngine::ScrollBar1Change() {
    // A page under 10 pixels has the maximum 0: its only position is the top.
    if (ScrollBar1Max == 0) {
        TxtImageTop = 0;
    } else {
        const double perStep = double(PageHeight - Panel1.height()) / ScrollBar1Max;
        TxtImageTop = static_cast<int>(std::trunc(-perStep * ScrollBar1Position));
    }
    if (actions.scrolled)
        actions.scrolled();
}

void ArticleEngine::Tmr_ScrollTimer() {
    const QPoint p = actions.pointerOnScreen ? actions.pointerOnScreen() : QPoint(-1, -1);
    const int l = Panel1.left(), t = Panel1.top(), w = Panel1.width(), h = Panel1.height();
    if (p.y() < t || p.y() > t + h || p.x() < l || p.x() > l + w)
        Tmr_Scroll.stop();
    if (Tmr_ScrollTag == 1) {
        const int n = TxtImageTop + ScrollStep;
        TxtImageTop = n < 0 ? n : 0;
    } else if (Tmr_ScrollTag == 2) {
        const int n = TxtImageTop - ScrollStep;
        const int limit = h - PageHeight;
        TxtImageTop = limit >= n ? limit : n;
    } else {
        Tmr_Scroll.stop();
        return;
    }
    if (actions.scrolled)
        actions.scrolled();
}

void ArticleEngine::scrollBy(int pixels) {
    const int end = std::min(0, Panel1.height() - PageHeight);
    const int top = std::clamp(TxtImageTop + pixels, end, 0);
    if (top == TxtImageTop)
        return;
    TxtImageTop = top;
    if (actions.scrolled)
        actions.scrolled();
}

} // namespace vellora::article
