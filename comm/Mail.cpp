// SPDX-License-Identifier: GPL-2.0-or-later
#include "comm/Mail.h"

#include <QLocale>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

namespace vellora::comm {

namespace {

bool unsafe(const QString& s) {
    return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(0));
}

// Whether the text can stand in a header as it is: printable ASCII, none of
// the specials an address phrase may not hold, nothing a reader would take
// for an encoded word, and no blanks that unfolding would lose.
bool plainHeaderText(const QString& text, bool phrase) {
    if (text.contains(QStringLiteral("=?")) || text.contains(QStringLiteral("  ")) ||
        text.startsWith(u' ') || text.endsWith(u' '))
        return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E ||
            (phrase && QStringLiteral("\"\\()<>,;:@[].").contains(c)))
            return false;
    return true;
}

// RFC 2047 encoded words of whole characters of the text, at most 75
// characters each (RFC 2047) and short enough that a header's first line
// holds its name and one word within 78: 42 bytes of UTF-8 make 56 of
// base64, 68 with the word's marks.
// In a name (a phrase) a word ends after a blank where it can: some readers
// put a blank between two encoded words there.
QList<QByteArray> encodedWords(const QString& text, bool phrase) {
    QList<QByteArray> words;
    QByteArray chunk;
    const auto flush = [&] {
        words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray c = text.mid(i, n).toUtf8();
        i += n - 1;
        if (phrase && c == " " && !chunk.isEmpty()) {
            // The blank ends this word when the next one of the name's words
            // would not fit in it too.
            const qsizetype next = text.indexOf(u' ', i + 1);
            const qsizetype nextBytes =
                text.mid(i + 1, next < 0 ? -1 : next - i - 1).toUtf8().size();
            if (chunk.size() + 1 <= 42 && chunk.size() + 1 + nextBytes > 42 && nextBytes <= 41) {
                chunk += c;
                flush();
                continue;
            }
        }
        if (chunk.size() + c.size() > 42)
            flush();
        chunk += c;
    }
    if (!chunk.isEmpty() || words.isEmpty())
        flush();
    return words;
}

// A header line of words, folded before a word that would take the line
// past 78 characters (RFC 5322); only an address longer than that has a
// line of its own, within the 998 every line keeps to.
QByteArray header(const char* name, const QList<QByteArray>& words) {
    QByteArray out = name;
    qsizetype column = out.size();
    for (const QByteArray& w : words) {
        if (column + 1 + w.size() > 78 && column > qsizetype(qstrlen(name))) {
            out += "\r\n";
            column = 0;
        }
        out += ' ' + w;
        column += 1 + w.size();
    }
    return out + "\r\n";
}

// The words of a header text: as they are when plain, else encoded.
QList<QByteArray> headerWords(const QString& text, bool phrase) {
    if (plainHeaderText(text, phrase)) {
        const QList<QByteArray> words = text.toLatin1().split(' ');
        // A word too long for any folded line is sent encoded, in pieces.
        if (std::all_of(words.begin(), words.end(),
                        [](const QByteArray& w) { return w.size() <= 60; }))
            return words;
    }
    return encodedWords(text, phrase);
}

// An address as a header carries it: the domain in its ASCII form; an
// address whose own part is not plain ASCII has no such form.
std::optional<QByteArray> mailbox(const QString& address) {
    // No address is longer (RFC 5321), and a header line holds it whole.
    if (address.size() > 254)
        return std::nullopt;
    const qsizetype at = address.lastIndexOf(u'@');
    const QString local = at < 0 ? address : address.left(at);
    for (QChar c : local)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E || QStringLiteral("<>\"").contains(c))
            return std::nullopt;
    const QByteArray domain = at < 0 ? QByteArray() : "@" + QUrl::toAce(address.mid(at + 1));
    return local.toLatin1() + domain;
}

} // namespace

QByteArray quotedPrintable(const QByteArray& utf8) {
    QByteArray out;
    int column = 0;
    auto put = [&](QByteArray piece) {
        if (column + piece.size() > 75) {
            out += "=\r\n";
            column = 0;
        }
        // A dot at the start of a line, a soft break's line too, would end
        // the message on the wire.
        if (column == 0 && piece == ".")
            piece = "=2E";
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
        if (literal)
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
    const auto editors = mailbox(l.editors);
    if (!editors)
        return std::nullopt;
    m += header("From:", headerWords(l.name, true) + QList<QByteArray>{"<" + *editors + ">"});
    // The reader's own address, named like the sender; one that no header
    // can carry is left out.
    if (const auto reply = mailbox(l.replyTo); !l.replyTo.isEmpty() && reply)
        m += header("Reply-To:", headerWords(l.name, true) + QList<QByteArray>{"<" + *reply + ">"});
    m += header("To:", {*editors});
    m += header("Subject:", headerWords(QStringLiteral("LUMA>> ") + l.subject, false));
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
