// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace vellora::comm {

// What the reader writes to the editors.
struct Letter {
    QString editors; // [Main] Email
    QString name;
    QString replyTo; // may be empty
    QString subject; // "LUMA>> " goes before it
    QString body;
};

// The message as it goes to the SMTP server: UTF-8 throughout, declared so,
// the body quoted-printable and non-ASCII header words encoded. Nothing
// when a field holds CR, LF or NUL, which would make headers or commands of
// the reader's text.
std::optional<QByteArray> composeLetter(const Letter& letter, const QDateTime& now,
                                        const QByteArray& messageId);

QByteArray quotedPrintable(const QByteArray& utf8);

} // namespace vellora::comm
