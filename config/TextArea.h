// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "config/IssueConfig.h"

#include <QRect>

namespace vellora::config {

// The article panel's place on the 800x600 screen from the key TextArea of
// section Items; with any of its four fields empty the panel keeps its
// default place (200, 88, 577 x 480).
struct TextArea {
    QRect rect{200, 88, 577, 480};
    bool fromIssue = false;
    // The page picture is as wide as the panel, or 581 by default.
    int pageWidth() const { return fromIssue ? rect.width() : 581; }
};

TextArea readTextArea(const IssueConfig& issue);

} // namespace vellora::config
