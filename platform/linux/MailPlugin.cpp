// SPDX-License-Identifier: GPL-2.0-or-later
// vellora-mail: the SMTP sender as a module the reader loads when a letter is
// first sent, so a start does not load libcurl and its seventeen libraries.
#include "platform/linux/CurlMailer.h"

extern "C" __attribute__((visibility("default"))) vellora::platform::Mailer*
vellora_create_mailer() {
    return new vellora::platform::CurlMailer;
}
