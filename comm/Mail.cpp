#include "comm/Mail.h"

#include <QLocale>
#include <cstdlib>

namespace vellora::comm {

namespace {

bool unsafe(const QString& s) {
    return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(0));
}

// A header word: as it is when plain ASCII without specials, else an
// RFC 2047 encoded word.
QByteArray headerText(const QString& text, bool phrase) {
    bool plain = true;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E ||
            (phrase && QStringLiteral("\"\\()<>,;:@[]").contains(c)))
            plain = false;
    if (plain)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

} // namespace

QByteArray quotedPrintable(const QByteArray& utf8) {
    QByteArray out;
    int column = 0;
    auto put = [&](const QByteArray& piece) {
        if (column + piece.size() > 75) {
            out += "=\r\n";
            column = 0;
        }
        out += piece;
        column += int(piece.size());
    };
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            continue;
        if (c == '\n') {
            out += "\r\n";
            column = 0;
            continue;
        }
        const bool lineEnd = i + 1 == utf8.size() || utf8[i + 1] == '\n' || utf8[i + 1] == '\r';
        const bool literal =
            (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnd);
        // A dot at the start of a line would end the message on the wire.
        if (literal && !(c == '.' && column == 0))
            put(QByteArray(1, char(c)));
        else
            put("=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0'));
    }
    return out;
}

std::optional<QByteArray> composeLetter(const Letter& l, const QDateTime& now,
                                        const QByteArray& messageId) {
    for (const QString* s : {&l.editors, &l.name, &l.replyTo, &l.subject})
        if (unsafe(*s))
            return std::nullopt;
    if (l.body.contains(QChar(0)))
        return std::nullopt;
    QByteArray m;
    const int offset = now.offsetFromUtc() / 60;
    const QByteArray zone = QByteArray(offset < 0 ? "-" : "+") +
                            QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') +
                            QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0');
    m += "Date: " +
         QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
         zone + "\r\n";
    m += "From: " + headerText(l.name, true) + " <" + l.editors.toUtf8() + ">\r\n";
    if (!l.replyTo.isEmpty())
        m += "Reply-To: " + l.replyTo.toUtf8() + "\r\n";
    m += "To: " + l.editors.toUtf8() + "\r\n";
    m += "Subject: " + headerText(QStringLiteral("LUMA>> ") + l.subject, false) + "\r\n";
    m += "Message-ID: <" + messageId + ">\r\n";
    m += "X-Mailer: LUMA E-mailer\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: quoted-printable\r\n";
    m += "\r\n";
    m += quotedPrintable(l.body.toUtf8());
    m += "\r\n";
    return m;
}

} // namespace vellora::comm
