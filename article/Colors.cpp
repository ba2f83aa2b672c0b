// SPDX-License-Identifier: GPL-2.0-or-later
#include "article/Colors.h"

#include "config/Numbers.h"
#include "config/Text.h"

#include <algorithm>

namespace vellora::article {

int toInt(const QString& text) {
    // Text that strToInt rejects throws ConversionError naming the text.
    if (const auto v = config::strToInt(text))
        return *v;
    throw ConversionError(QStringLiteral("'%1' není platné celé číslo").arg(text));
}

Colour ZjistiBarvu(const QString& text) {
    const QString u = config::asciiUpper(text);
    // A K prefix gives the number that follows as the colour, e.g. "K255" is 0x0000FF, red.
    if (u.startsWith(u'K'))
        return static_cast<Colour>(toInt(u.mid(1)));
    static const struct {
        const char16_t* name;
        Colour value;
    } table[] = {
        {u"BLACK", 0x000000},  {u"WHITE", 0xFFFFFF},  {u"YELLOW", 0x00FFFF},  {u"RED", 0x0000FF},
        {u"GREEN", 0x008000},  {u"BLUE", 0xFF0000},   {u"MAROON", 0x000080},  {u"OLIVE", 0x008080},
        {u"NAVY", 0x800000},   {u"PURPLE", 0x800080}, {u"TEAL", 0x808000},    {u"GRAY", 0x808080},
        {u"SILVER", 0xC0C0C0}, {u"LIME", 0x00FF00},   {u"FUCHSIA", 0xFF00FF}, {u"AQUA", 0xFFFF00},
    };
    // Names are compared after their first two characters, so "CLRED" matches RED; an unknown name
    // gives white.
    const QStringView name = QStringView(u).mid(std::min<qsizetype>(2, u.size()));
    for (const auto& entry : table)
        if (name == entry.name)
            return entry.value;
    return 0xFFFFFF;
}

void FillCol(TColorSlot& slot, Colour colour) {
    // Red sits in the low byte, then green, then blue; e.g. 0x008000 gives R 0, G 128, B 0.
    slot.R = static_cast<int>(colour & 0xFF);
    slot.G = static_cast<int>((colour >> 8) & 0xFF);
    slot.B = static_cast<int>((colour >> 16) & 0xFF);
    slot.Color = colour;
}

void ChangeCol(TColorSlot& slot, int dR, int dG, int dB) {
    // Each channel is clamped to 0..255 (250 + 10 stays 255), and Color is rebuilt in the byte
    // order FillCol reads.
    slot.R = std::clamp(slot.R + dR, 0, 255);
    slot.G = std::clamp(slot.G + dG, 0, 255);
    slot.B = std::clamp(slot.B + dB, 0, 255);
    slot.Color = static_cast<Colour>(slot.B * 65536 + slot.G * 256 + slot.R);
}

} // namespace vellora::article
