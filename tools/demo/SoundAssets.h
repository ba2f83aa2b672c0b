// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace vellora::assets {

// A 16-bit mono PCM WAV of a tone: frequency in Hz, amplitude 0..1, with a
// short fade in and out.
QByteArray writeWav(double seconds, double frequency, double amplitude, int rate = 22050);

// A four-channel tracker module (ProTracker "M.K."): one pattern of `rows`
// rows, channel 1 playing the melody (Amiga periods, 0 = no note) row after
// row with a square wave and channel 2 a bass note every four rows. It plays
// once through, rows x speed ticks of 20 ms, and ends.
QByteArray writeModule(const QString& title, const std::vector<int>& melody, int rows, int speed);

// Amiga periods of the C major scale in octave 2 (C-2 .. B-2) and C-3.
inline const std::vector<int> kScale = {428, 381, 339, 320, 285, 254, 226, 214};

} // namespace vellora::assets
