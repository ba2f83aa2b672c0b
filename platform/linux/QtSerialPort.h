#pragma once

#include "platform/Mail.h"

namespace vellora::platform {

// A serial device through Qt Serial Port, write-only; its line settings are
// left as the system has them.
class QtSerialPort : public SerialPort {
public:
    QtSerialPort();
    ~QtSerialPort() override;
    bool open(const QString& device) override;
    bool write(const QByteArray& data) override;
    void close() override;

private:
    struct Port;
    Port* port_;
};

} // namespace vellora::platform
