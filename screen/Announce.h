// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace vellora::screen {

// Tells a screen reader a short text at once, as a notification of the
// window: a change no focus move shows (the number of hits, the picture a
// show stepped to). Nothing happens while no screen reader listens.
void announce(QWidget* window, const QString& text);

} // namespace vellora::screen
