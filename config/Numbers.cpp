// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/Numbers.h"

#include <cstdint>

namespace vellora::config {

std::optional<int> strToInt(QStringView s) {
    qsizetype i = 0;
    // Only spaces are skipped, not tabs.
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    // The sign comes before any hex prefix: "-$10" is -16.
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && s[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, or a sign or prefix with no digits after it, fails.
    if (i == s.size())
        return std::nullopt;
    // A negative decimal may reach 2^31, so "-2147483648" fits; hex may use all 32 bits. Because
    // the check runs after each digit, value never comes near 64-bit overflow.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (value > limit)
            return std::nullopt;
    }
    // The 32 bits are negated as unsigned and then read as int: "$FFFFFFFF" gives -1, and so does
    // "-$1".
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (negative)
        bits = 0u - bits;
    return static_cast<int>(bits);
}

} // namespace vellora::config
