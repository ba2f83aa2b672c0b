// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/Mail.h"

namespace vellora::platform {

// SMTP through libcurl: the composed message goes through the read callback,
// the envelope is set apart from it.
class CurlMailer : public Mailer {
public:
    CurlMailer();
    ~CurlMailer() override;
    Result send(const MailDelivery& delivery, const std::function<void()>& connected = {}) override;
    int connectTimeoutSeconds = 10;
    int totalTimeoutSeconds = 60;
};

} // namespace vellora::platform
