// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace vellora::comm {

// The windows that reach the editors: e-mail and the phone dialer.
class Comm {
public:
    virtual ~Comm() = default;
    virtual void showEmailWindow() = 0;
    virtual void showTelephoneWindow() = 0;
};

class NullComm : public Comm {
public:
    void showEmailWindow() override {}
    void showTelephoneWindow() override {}
};

inline Comm& nullComm() {
    static NullComm none;
    return none;
}

} // namespace vellora::comm
