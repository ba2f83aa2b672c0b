// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace vellora::platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() = 0;
    // Long weekday name in the user's locale; dayOfWeek is 1 (Monday) to 7.
    virtual QString longDayName(int dayOfWeek) = 0;
};

// Hands a file or an address to the desktop's opener; never through a
// command shell. Targets from an issue pass shellTarget() first. False when
// the desktop says it cannot open the target.
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool open(const QUrl& target, bool maximised) = 0;
};

class Network {
public:
    virtual ~Network() = default;
    // Whether the system reports a connection; true when it cannot tell.
    virtual bool connected() = 0;
};

class Random {
public:
    virtual ~Random() = default;
    // A number in 0 .. bound-1; 0 when bound <= 0.
    virtual int below(int bound) = 0;
};

class UserInfo {
public:
    virtual ~UserInfo() = default;
    virtual QString userName() = 0;
};

// The reader's own preferences (sound switches, modem port, ...), one string
// value per name.
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual std::optional<QString> read(const QString& name) = 0;
    virtual void write(const QString& name, const QString& value) = 0;
};

// The system's requests to end the reader (interrupt, terminate, hang-up).
class Termination {
public:
    virtual ~Termination() = default;
    // From now on, every request calls handler on the GUI thread; an empty
    // handler stops watching.
    virtual void watch(std::function<void()> handler) = 0;
};

} // namespace vellora::platform
