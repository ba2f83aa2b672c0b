// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/Desktop.h"
#include "platform/Dialogs.h"

#include <optional>
#include <vector>

namespace vellora::screen {

// The mode the reader runs in: the last of "800x600x24", "800x600x16" and
// "800x600x8" in the display's list sorted by width, height and depth.
std::optional<platform::DisplayMode> chooseMode(std::vector<platform::DisplayMode> modes);

// Switches the display to the chosen mode, or says "Nelze zmenit rozliseni"
// and leaves it as it is.
std::optional<platform::DisplayMode> DXZmenRozliseni(platform::Display& display,
                                                     platform::Dialogs& dialogs);

} // namespace vellora::screen
