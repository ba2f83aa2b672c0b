/*
 * Wraps a write-only QSerialPort kept in a heap Port whose type only this file defines; open
 * closes any earlier device first, and close is harmless when nothing is open.
 */
#include "platform/linux/QtSerialPort.h"

#include <QSerialPort>

namespace vellora::platform {

struct QtSerialPort::Port {
    QSerialPort port;
};

QtSerialPort::QtSerialPort() : port_(new Port) {}

QtSerialPort::~QtSerialPort() {
    close();
    delete port_;
}

bool QtSerialPort::open(const QString& device) {
    close();
    port_->port.setPortName(device);
    return port_->port.open(QIODevice::WriteOnly);
}

bool QtSerialPort::write(const QByteArray& data) {
    if (!port_->port.isOpen())
        return false;
    if (port_->port.write(data) != data.size())
        return false;
    // Success if the queued bytes drained within three seconds or nothing is left to write.
    return port_->port.waitForBytesWritten(3000) || port_->port.bytesToWrite() == 0;
}

void QtSerialPort::close() {
    if (port_->port.isOpen())
        port_->port.close();
}

} // namespace vellora::platform
