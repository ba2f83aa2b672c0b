// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Opening.h"

namespace vellora::platform {

bool openInFront(Desktop& desktop, Shell& shell, Dialogs& dialogs, const QUrl& target,
                 bool maximised) {
    // Minimising first lets the program that opens the target come up over the reader.
    desktop.minimise();
    if (shell.open(target, maximised))
        return true;
    // The reader returns to the front only on failure, so that the error message is seen above
    // everything else.
    desktop.bringToFront();
    dialogs.messageBox(QStringLiteral("Nelze otevřít ") +
                           target.toDisplayString(QUrl::PreferLocalFile),
                       QString(), MsgIcon::Error, MsgButtons::Ok);
    return false;
}

} // namespace vellora::platform
