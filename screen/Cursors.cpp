// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/Cursors.h"

#include "config/Paths.h"
#include "screen/Scene.h"

namespace vellora::screen {

void ZmenKurzory(CursorTable& table, const config::IssueConfig& issue, QWidget* window,
                 Scene* scene) {
    // Each key under the Cursors section names a file in the issue's Sys data, loaded into the
    // paired number.
    const struct {
        const char* key;
        int number;
    } entries[] = {{"dmNormal", cursors::crIssueNormal},
                   {"dmWork", cursors::crHourGlass},
                   {"dmLink", cursors::crHandPoint}};
    for (const auto& e : entries) {
        const QString name = issue.ini(QStringLiteral("Cursors"), QString::fromLatin1(e.key));
        // An empty name or a missing file leaves the number as it was; loadFile's result is not
        // checked, so a broken file does too.
        if (name.isEmpty())
            continue;
        const QString path = issue.dataFile(QStringLiteral("Sys"), name);
        if (config::fileExists(path))
            table.loadFile(e.number, path);
    }
    if (scene)
        scene->setDefaultCursors(cursors::crIssueNormal);
    if (!window)
        return;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // Controls that set their own cursor, and scene views, are left alone; the window itself
        // gets number 4 last.
        if (!child->testAttribute(Qt::WA_SetCursor) && !qobject_cast<SceneView*>(child))
            table.apply(child, cursors::crIssueNormal);
    }
    table.apply(window, cursors::crIssueNormal);
}

} // namespace vellora::screen
