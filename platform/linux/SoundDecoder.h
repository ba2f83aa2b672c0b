// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <optional>

namespace vellora::platform {

// The rate of the reader's mix, in frames a second: sounds are decoded to
// it and the device is opened at it.
constexpr int kMixRate = 44100;

// A sound decoded into the mix's format: 44.1 kHz, signed 16-bit stereo in
// the machine's byte order.
struct DecodedSound {
    // Nothing for a file that holds no sound this decodes, or one that
    // would pass the bound.
    std::optional<QByteArray> pcm;
    // How far decoding went before it ended or gave up.
    quint64 decodedBytes = 0;
};

// Decodes a sound file held in memory (WAV, AIFF, VOC, FLAC, Ogg Vorbis or
// Opus, MP3) piece by piece, giving up as soon as the decoded sound would
// pass maxBytes: a header can claim any length, a stream can run on past
// it. 1 to 8 channels, 4,000 to 192,000 frames a second.
DecodedSound decodeSound(const QByteArray& file, quint64 maxBytes);

} // namespace vellora::platform
