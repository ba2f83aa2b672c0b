// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/DisplayMode.h"

#include <QString>
#include <algorithm>

namespace vellora::screen {

std::optional<platform::DisplayMode> chooseMode(std::vector<platform::DisplayMode> modes) {
    // Ascending by width, then height, then depth, so walking backwards meets the 800x600 modes
    // deepest first: with 800x600x16 and 800x600x24 both listed, x24 is returned.
    std::sort(modes.begin(), modes.end(), [](const auto& a, const auto& b) {
        return std::tie(a.width, a.height, a.bitCount) < std::tie(b.width, b.height, b.bitCount);
    });
    for (auto it = modes.rbegin(); it != modes.rend(); ++it) {
        // Only width, height and depth take part in the match, through their formatted text.
        const QString text =
            QStringLiteral("%1x%2x%3").arg(it->width).arg(it->height).arg(it->bitCount);
        if (text == u"800x600x24" || text == u"800x600x16" || text == u"800x600x8")
            return *it;
    }
    return std::nullopt;
}

std::optional<platform::DisplayMode> DXZmenRozliseni(platform::Display& display,
                                                     platform::Dialogs& dialogs) {
    const auto mode = chooseMode(display.modes());
    // With no match the display is not touched and the user is told.
    if (!mode) {
        dialogs.inform(QStringLiteral("Nelze zmenit rozliseni"));
        return std::nullopt;
    }
    display.setMode(*mode);
    return mode;
}

} // namespace vellora::screen
