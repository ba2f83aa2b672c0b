// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace vellora::platform {

// One message for an SMTP server: the envelope and the message as composed.
struct MailDelivery {
    QString host;
    int port = 25;
    QByteArray envelopeFrom;
    QList<QByteArray> envelopeTo;
    QByteArray message; // headers, an empty line, the body; CR LF line ends
    // TLS is used whenever the server offers it, with its certificate
    // checked; with this set, a server that does not offer it is not used.
    bool requireTls = false;
    // Set by another thread, it ends the send at once (the reader is
    // closing); the send then counts as failed.
    const std::atomic<bool>* cancelled = nullptr;
};

// Sends mail over SMTP.
class Mailer {
public:
    enum class Result {
        Sent,
        CannotConnect, // refused, unreachable or unknown host
        Failed,        // anything after the connection
    };
    virtual ~Mailer() = default;
    // Blocks until the server has the message or the attempt has failed;
    // connected is called, on the sending thread, once the server has
    // answered. Safe to call from a thread of its own.
    virtual Result send(const MailDelivery& delivery,
                        const std::function<void()>& connected = {}) = 0;
};

// A serial port written to and never read: the modem of the phone dialer.
class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Opens the device for writing; false when it cannot be opened.
    virtual bool open(const QString& device) = 0;
    // The whole of data in one write; false when it could not be written.
    virtual bool write(const QByteArray& data) = 0;
    virtual void close() = 0;
};

} // namespace vellora::platform
