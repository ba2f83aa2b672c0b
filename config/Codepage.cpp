// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/Codepage.h"

#include <iconv.h>

namespace vellora::config {

// Each byte starts as the Unicode character of the same number, so when iconv does not know the
// name the table stays Latin-1 and valid_ stays false.
Codepage::Codepage(const QByteArray& name) : name_(name) {
    for (int i = 0; i < 256; ++i)
        table_[i] = QChar(static_cast<char16_t>(i));
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return;
    valid_ = true;
    for (int i = 0; i < 256; ++i) {
        char in = static_cast<char>(i);
        char16_t out[4] = {};
        char* inPtr = &in;
        size_t inLeft = 1;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof(out);
        // Resets the converter's state before each byte so that one byte's conversion cannot
        // affect the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A byte counts only when it becomes exactly one UTF-16 unit (2 of the 8 output bytes
        // used); bytes the page leaves undefined become U+FFFD.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
            outLeft == sizeof(out) - 2)
            table_[i] = QChar(out[0]);
        else
            table_[i] = QChar(QChar::ReplacementCharacter);
    }
    iconv_close(cd);
}

// Each byte maps to exactly one QChar, so the string is sized once and filled in place.
QString Codepage::decode(QByteArrayView bytes) const {
    QString s(bytes.size(), Qt::Uninitialized);
    QChar* out = s.data();
    for (char c : bytes)
        *out++ = table_[static_cast<unsigned char>(c)];
    return s;
}

} // namespace vellora::config
