// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/Mail.h"

#include <QString>
#include <memory>
#include <mutex>

namespace vellora::platform {

// The SMTP sender, loaded from the module vellora-mail on the first send.
// A missing or broken module is a failed send, which the e-mail window
// reports as it reports any.
class LazyMailer : public Mailer {
public:
    // VELLORA_MAIL_MODULE when set, else vellora-mail.so beside the program,
    // else in the package's module folder beside the program's.
    static QString defaultModule();

    explicit LazyMailer(QString module = defaultModule()) : module_(std::move(module)) {}
    Result send(const MailDelivery& delivery, const std::function<void()>& connected = {}) override;

private:
    QString module_;
    std::once_flag loaded_;
    std::unique_ptr<Mailer> mailer_;
};

} // namespace vellora::platform
