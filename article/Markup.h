// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

namespace vellora::config {
class Codepage;
}

namespace vellora::article {

// One command of a markup line: its word ("#FONT", or for a text line the
// line's first word) and its parameters. An absent parameter reads empty.
struct TCommand {
    QString Name;
    QStringList Params;
    int ParamCount = 0;

    // Parameter n, counted from 1.
    QString P(int n) const { return n >= 1 && n <= Params.size() ? Params[n - 1] : QString(); }
    bool isText() const { return !Name.startsWith(u'#'); }
};

// Cuts a line into its commands: a new piece starts at every "#" but the
// first character, and the character before that "#" is dropped. Each piece
// is its command word up to the first blank, one skipped character, then
// parameters cut at commas (a parameter's first character is always its
// own, so ",," never gives an empty parameter). The tables grow as needed.
std::vector<TCommand> NactiUdaje(const QString& line);

// The lines of an article file: lines end at CR LF or a lone CR (a lone LF
// belongs to its line), Ctrl+Z ends the file, and a last line without its
// end is kept. Lines are decoded from the issue's code page, nothing else.
QStringList readArticleLines(QByteArrayView bytes, const config::Codepage& codepage);

} // namespace vellora::article
