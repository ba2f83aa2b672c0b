// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: the letter to the editors composed from any fields a
// reader could type. A letter is composed only from fields without line
// breaks, and then every header line keeps within 78 characters (an
// address too long for that on a line of its own), the body's lines within
// 76, and no line of the body starts with a dot, which the wire would take
// for the message's end.
#include "comm/Mail.h"

#include <QDateTime>
#include <cstdint>
#include <cstdlib>

using namespace vellora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Fields separated by byte 1: name, reply address, subject, body.
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\1');
    const auto field = [&](int i) { return QString::fromUtf8(parts.value(i)); };
    const comm::Letter letter{QStringLiteral("redakce@example.org"), field(0), field(1), field(2),
                              field(3)};
    const auto message =
        comm::composeLetter(letter, QDateTime(QDate(2026, 12, 13), QTime(10, 0)), "id@vellora");
    if (!message)
        return 0;
    const qsizetype split = message->indexOf("\r\n\r\n");
    if (split < 0)
        abort();
    const QList<QByteArray> head = message->left(split).split('\n');
    for (const QByteArray& line : head) {
        if (!line.endsWith('\r') && &line != &head.last())
            abort();
        // Past 78 only a folded line of one word that cannot be broken.
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (text.size() > 998 ||
            (text.size() > 78 && !(text.startsWith(" <") && text.count(' ') == 1)))
            abort();
    }
    for (const QByteArray& line : message->mid(split + 4).split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (text.size() > 76 || text.startsWith('.') || text.contains('\r'))
            abort();
    }
    return 0;
}
