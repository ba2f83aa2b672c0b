// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "article/Errors.h"

#include <QString>

namespace vellora::article {

// A markup integer (see config::strToInt), or a ConversionError.
int toInt(const QString& text);

// Colours are 0x00BBGGRR: red in the low byte.
using Colour = quint32;

// The colour-name rule: "K" and a number gives that number; otherwise the
// first two characters (normally "cl") are dropped and the rest is looked up
// among the sixteen standard colours; anything unknown is white.
Colour ZjistiBarvu(const QString& text);

struct TColorSlot {
    int R = 0, G = 0, B = 0;
    Colour Color = 0;
};

void FillCol(TColorSlot& slot, Colour colour);
// Shifts each component, kept within 0..255.
void ChangeCol(TColorSlot& slot, int dR, int dG, int dB);

} // namespace vellora::article
