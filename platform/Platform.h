// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/System.h"

namespace vellora::platform {

// Everything the reader asks of the outside world. The pointers are borrowed;
// whoever builds the bundle keeps the objects alive.
struct Platform {
    Dialogs* dialogs = nullptr;
    Desktop* desktop = nullptr;
    Display* display = nullptr;
    Pointer* pointer = nullptr;
    Clock* clock = nullptr;
    Random* random = nullptr;
    UserInfo* user = nullptr;
    Preferences* preferences = nullptr;
    Shell* shell = nullptr;
    Network* network = nullptr;
    Termination* termination = nullptr;
};

} // namespace vellora::platform
