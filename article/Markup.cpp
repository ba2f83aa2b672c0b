// SPDX-License-Identifier: GPL-2.0-or-later
#include "article/Markup.h"

#include "config/Codepage.h"

namespace vellora::article {

namespace {

// The word ends at the first blank from index 1 on, and parameters begin one character after it.
// For "#FONT Arial,12", Name is "#FONT" and the parameters are "Arial" and "12". An empty piece
// gives a command with an empty name, which counts as text.
TCommand cutPiece(const QString& piece) {
    TCommand c;
    if (piece.isEmpty())
        return c;
    qsizetype end = piece.indexOf(u' ', 1);
    if (end < 0)
        end = piece.size();
    c.Name = piece.left(end);
    qsizetype start = end + 1; // the blank after the word
    while (start < piece.size()) {
        qsizetype comma = piece.indexOf(u',', start + 1);
        if (comma < 0)
            comma = piece.size();
        c.Params << piece.mid(start, comma - start);
        start = comma + 1;
    }
    c.ParamCount = static_cast<int>(c.Params.size());
    return c;
}

} // namespace

std::vector<TCommand> NactiUdaje(const QString& line) {
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // For "Hello #B x" the blank before "#" is chopped, giving the pieces "Hello" and "#B x".
        // A "#" that is the line's last character ends the loop without being added.
        if (i > 0 && line[i] == u'#') {
            piece.chop(1);
            pieces << piece;
            piece.clear();
            if (i == line.size() - 1)
                break;
        }
        piece += line[i];
    }
    // An empty line still yields one empty piece, and so one command.
    if (!piece.isEmpty() || pieces.isEmpty())
        pieces << piece;

    std::vector<TCommand> commands;
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        // An empty first piece (a line like " #FONT ...") stands for the
        // whole line as text; an empty later one is nothing.
        if (pieces[k].isEmpty() && k > 0)
            continue;
        commands.push_back(cutPiece(pieces[k]));
    }
    return commands;
}

QStringList readArticleLines(QByteArrayView bytes, const config::Codepage& codepage) {
    // Only the bytes before the first Ctrl+Z count.
    const qsizetype eof = bytes.indexOf('\x1A');
    if (eof >= 0)
        bytes = bytes.first(eof);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r')
            continue;
        lines << codepage.decode(bytes.sliced(start, i - start));
        // For "a\r\nb\rc" the lines are "a", "b" and "c". A file ending in CR gives no extra empty
        // line, because start then equals the size.
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines << codepage.decode(bytes.sliced(start));
    return lines;
}

} // namespace vellora::article
