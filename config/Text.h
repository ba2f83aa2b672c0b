// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

namespace vellora::config {

// Upper case as the keywords are compared: only a to z change, so
// "pátek" stays "PáTEK".
QString asciiUpper(const QString& text);

// The file name of a path as issues write them: the part after the last
// "\", "/" or drive colon ("C:a.txt" names "a.txt").
QString namePart(const QString& name);

// The file in Sounds that a sound name plays: "klik", "klik.wav" and
// "Sounds\\KLIK.WAV" all play "klik.wav".
QString wavFileName(const QString& name);

// A name without its extension (the part from the last dot).
QString withoutExtension(const QString& name);

} // namespace vellora::config
