// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "config/IssueConfig.h"
#include "screen/CursorTable.h"

#include <QWidget>

namespace vellora::screen {

class Scene;

// Loads the issue's cursors (section Cursors: dmNormal into number 4, dmWork
// for the hourglass, dmLink for the hand) and gives the window, and each of
// its controls without a cursor of its own, cursor number 4.
void ZmenKurzory(CursorTable& table, const config::IssueConfig& issue, QWidget* window,
                 Scene* scene = nullptr);

} // namespace vellora::screen
