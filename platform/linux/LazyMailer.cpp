// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/LazyMailer.h"

#include "platform/Files.h"

namespace vellora::platform {

QString LazyMailer::defaultModule() {
    return programFile("VELLORA_MAIL_MODULE", QStringLiteral("vellora-mail.so"),
                       QStringLiteral("../" VELLORA_MODULE_DIR));
}

Mailer::Result LazyMailer::send(const MailDelivery& delivery,
                                const std::function<void()>& connected) {
    // call_once makes concurrent first sends load the module only once. If the module or its
    // function is missing, mailer_ stays null, and every later send fails without trying again.
    std::call_once(loaded_, [this] {
        if (auto create = moduleFunction<Mailer* (*)()>(module_, "vellora_create_mailer"))
            mailer_.reset(create());
    });
    return mailer_ ? mailer_->send(delivery, connected) : Result::Failed;
}

} // namespace vellora::platform
