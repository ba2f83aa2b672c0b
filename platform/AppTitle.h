// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

namespace vellora::platform {

// The application's title: the caption of simple message boxes. Kept apart
// from Qt's display name, which Qt would append to every window's caption.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// How much larger than on an 800x600 screen the reader's windows are drawn:
// the factor the navigation screen is scaled by. 1 until set.
void setInterfaceScale(double scale);
double interfaceScale();

} // namespace vellora::platform
