// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/AppTitle.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace vellora::test {

// Environment variables set for one test and put back as they were when it
// ends, however it ends; the application title too.
class ScopedEnv {
public:
    ScopedEnv() : title_(platform::applicationTitle()) {}
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
        platform::setApplicationTitle(title_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const char* name, const QByteArray& value) {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name) {
        remember(name);
        qunsetenv(name);
    }

private:
    void remember(const char* name) {
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                      ? std::optional<QByteArray>(qgetenv(name))
                                      : std::nullopt);
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
    QString title_;
};

} // namespace vellora::test
