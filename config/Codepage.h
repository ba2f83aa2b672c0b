// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <array>

namespace vellora::config {

// Decodes an issue's 8-bit text (Engine.ini values, articles) from its code
// page. Issues are written on systems that used one of the single-byte ANSI
// code pages, so the whole page is turned into a table once with iconv and
// decoding is a lookup. A code page iconv does not know is not valid (and
// would decode as Latin-1); the reader refuses it at start.
class Codepage {
public:
    explicit Codepage(const QByteArray& name = "windows-1250");
    bool isValid() const { return valid_; }
    const QByteArray& name() const { return name_; }
    QString decode(QByteArrayView bytes) const;
    QChar decodeByte(unsigned char b) const { return table_[b]; }

private:
    QByteArray name_;
    bool valid_ = false;
    std::array<QChar, 256> table_{};
};

} // namespace vellora::config
