// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <optional>

namespace vellora::platform {

// What a sound file's header says it holds: the sound library decodes a
// sound whole into memory, so its size is known before it is decoded.
struct SoundHeader {
    int channels = 0;
    int rate = 0;       // sample frames a second
    quint64 frames = 0; // sample frames in all, at that rate
};

// The header of a sound in a format the sound library decodes (WAV, AIFF,
// VOC, Ogg Vorbis or Opus, FLAC, MP3); nothing for any other file, and for
// one whose header does not tell its length.
std::optional<SoundHeader> readSoundHeader(const QByteArray& bytes);

// Bytes the decoded sound takes in the mix's format (44.1 kHz, 16-bit
// stereo).
quint64 decodedBytes(const SoundHeader& header);

// Whether the sound library may decode it: 1 to 8 channels, 4,000 to
// 192,000 frames a second, and at most maxDecoded bytes once decoded.
bool soundFits(const SoundHeader& header, quint64 maxDecoded);

} // namespace vellora::platform
