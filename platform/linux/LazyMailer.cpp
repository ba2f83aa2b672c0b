// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/LazyMailer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace vellora::platform {

QString LazyMailer::defaultModule() {
    const QString set = qEnvironmentVariable("VELLORA_MAIL_MODULE");
    if (!set.isEmpty())
        return set;
    const QString dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString beside = dir + QStringLiteral("/vellora-mail.so");
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(dir + QStringLiteral("/../" VELLORA_MODULE_DIR "/vellora-mail.so"));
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
