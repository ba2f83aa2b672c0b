// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/Text.h"

#include <algorithm>

namespace vellora::config {

// Subtracting 32 maps a..z onto A..Z; every other character, accented ones included, stays as it
// is.
QString asciiUpper(const QString& text) {
    QString upper = text;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return upper;
}

// lastIndexOf gives -1 when a separator is missing, so with none of them the whole name is
// returned: "a.txt" stays "a.txt", and "C:\\x\\a.txt" gives "a.txt".
QString namePart(const QString& name) {
    const qsizetype cut =
        std::max({name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'), name.lastIndexOf(u':')});
    return name.mid(cut + 1);
}

// An ending ".wav" in any case is cut from the name part: "Sounds\\KLIK.WAV" becomes "KLIK.wav".
// Otherwise ".wav" is added to the name as given.
QString wavFileName(const QString& name) {
    const QString file = namePart(name);
    const bool hasWav = asciiUpper(file.right(4)) == u".WAV";
    return (hasWav ? file.chopped(4) : name) + QStringLiteral(".wav");
}

// The last dot anywhere counts, even one in a folder part: "a.b/c" gives "a".
QString withoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

} // namespace vellora::config
