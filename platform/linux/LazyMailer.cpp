// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/LazyMailer.h"

#include "platform/Files.h"

#include <QLibrary>

namespace vellora::platform {

QString LazyMailer::defaultModule() {
    return programFile("VELLORA_MAIL_MODULE", QStringLiteral("vellora-mail.so"),
                       QStringLiteral("../" VELLORA_MODULE_DIR));
}

Mailer::Result LazyMailer::send(const MailDelivery& delivery,
                                const std::function<void()>& connected) {
    std::call_once(loaded_, [this] {
        // The module stays loaded when its QLibrary goes: the sender's code
        // lives in it.
        QLibrary library(module_);
        using Create = Mailer* (*)();
        if (auto create = reinterpret_cast<Create>(library.resolve("vellora_create_mailer")))
            mailer_.reset(create());
    });
    return mailer_ ? mailer_->send(delivery, connected) : Result::Failed;
}

} // namespace vellora::platform
