#pragma once

#include "platform/Mail.h"

namespace vellora::platform {

// SMTP through libcurl: the composed message goes through the read callback,
// the envelope is set apart from it.
class CurlMailer : public Mailer {
public:
    CurlMailer();
    ~CurlMailer() override;
    Result send(const MailDelivery& delivery) override;
    int connectTimeoutSeconds = 10;
    int totalTimeoutSeconds = 60;
};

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
