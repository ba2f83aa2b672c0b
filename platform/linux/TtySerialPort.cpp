// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/TtySerialPort.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vellora::platform {

TtySerialPort::~TtySerialPort() {
    close();
}

bool TtySerialPort::open(const QString& device) {
    close();
    // Not the controlling terminal, and no wait for a modem's carrier.
    fd_ =
        ::open(QFile::encodeName(device).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    // Writes then wait for the line, as the dialer's one synchronous write does.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return true;
}

bool TtySerialPort::write(const QByteArray& data) {
    if (fd_ < 0)
        return false;
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd_, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void TtySerialPort::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace vellora::platform
