// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "config/IssueConfig.h"

namespace vellora::screen {

// Makes the issue's own fonts (Sys/*.ttf) available to this process, so
// articles can name them. Without a Sys folder nothing happens.
void registerIssueFonts(const config::IssueConfig& issue);

} // namespace vellora::screen
