// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QPoint>

namespace vellora::article {

// What the article engine asks of the screen that shows its page. Every call
// does nothing here, so a page lays out with no screen at all.
class PageHost {
public:
    virtual ~PageHost() = default;
    // The screen-wide cursor: busy while an article opens, default after.
    virtual void setScreenCursor(int /*cursorNumber*/) {}
    // The cursor over the page (the hand over a link).
    virtual void setPageCursor(int /*cursorNumber*/) {}
    // A layout ended, with or without an error.
    virtual void pageChanged() {}
    // The page moved inside the text area.
    virtual void scrolled() {}
    // The pointer on the 800x600 screen, for the scroll timer.
    virtual QPoint pointerOnScreen() { return {-1, -1}; }
    // The pointer is on the page: the rubric bar shows the selected rubric.
    virtual void highlightSelectedRubric() {}
};

} // namespace vellora::article
