// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/System.h"

namespace vellora::platform {

// Hands the target to the desktop's opener with the reader stepped aside,
// so the program that opens it comes up in front of the reader (which takes
// the desktop again when it is brought back). When the desktop cannot open
// the target, the reader comes back and says so. True when it opened.
bool openInFront(Desktop& desktop, Shell& shell, Dialogs& dialogs, const QUrl& target,
                 bool maximised);

} // namespace vellora::platform
