// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QStringView>
#include <optional>

namespace vellora::config {

// Text to a 32-bit integer, read the way issues expect:
// leading blanks, an optional sign, then decimal digits, or hexadecimal digits
// after "$" or "0x". Anything else (trailing blanks, empty text, overflow) is
// a conversion error. Hexadecimal takes all 32 bits, so "$FFFFFFFF" is -1.
std::optional<int> strToInt(QStringView text);

} // namespace vellora::config
