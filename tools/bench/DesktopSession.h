// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

namespace vellora::bench {

// An X server whose last client has gone resets itself, and the next
// client pays for that while it connects: about 45 ms on this machine, to
// every program measured. A desktop always has clients (its window manager,
// its panel), so start-up figures are taken with the benchmark's own
// connection open, as a program starts on a desktop. Without a display the
// programs draw off screen and no connection is needed.
inline std::unique_ptr<QCoreApplication> desktopSession(int& argc, char** argv) {
    if (qEnvironmentVariableIsSet("DISPLAY"))
        return std::make_unique<QGuiApplication>(argc, argv);
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace vellora::bench
