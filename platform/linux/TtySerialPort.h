// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/Mail.h"

namespace vellora::platform {

// A serial device opened write-only as a plain file: its line settings
// (speed, parity, timeouts) stay as the system left them, and nothing sets
// or restores them around the call.
class TtySerialPort : public SerialPort {
public:
    ~TtySerialPort() override;
    bool open(const QString& device) override;
    bool write(const QByteArray& data) override;
    void close() override;

private:
    int fd_ = -1;
};

} // namespace vellora::platform
