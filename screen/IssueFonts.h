// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "config/IssueConfig.h"

namespace vellora::screen {

// Makes the issue's own fonts (Sys/*.ttf) available to this process, so
// articles can name them. Without a Sys folder nothing happens.
void registerIssueFonts(const config::IssueConfig& issue);

// Reads the system's font list and finds the faces the first windows ask
// for. Safe on any thread; the first text drawn then skips that work.
void warmUpFonts();

} // namespace vellora::screen
