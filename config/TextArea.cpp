// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/TextArea.h"

#include "config/Ini.h"

namespace vellora::config {

// Fields 1 to 4 are x, y, width and height. The first empty field returns the default area with
// fromIssue false, ignoring fields already read. Example: "10,20,300,400" gives QRect(10, 20, 300,
// 400) and a page width of 300.
TextArea readTextArea(const IssueConfig& issue) {
    TextArea area;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const QString field =
            issue.iniParam(QStringLiteral("Items"), QStringLiteral("TextArea"), i + 1);
        if (field.isEmpty())
            return area;
        v[i] = config::numericField(field);
    }
    area.rect = QRect(v[0], v[1], v[2], v[3]);
    area.fromIssue = true;
    return area;
}

} // namespace vellora::config
