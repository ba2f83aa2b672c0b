// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/SoundHeader.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace vellora::platform {

namespace {

constexpr quint64 kMixRate = 44100;

// Bounds-checked little- and big-endian reads; 0 past the end.
struct Bytes {
    const QByteArray& b;
    qsizetype size() const { return b.size(); }
    bool has(qsizetype at, qsizetype n) const { return at >= 0 && n >= 0 && at + n <= b.size(); }
    quint32 u8(qsizetype at) const { return has(at, 1) ? quint8(b[at]) : 0; }
    quint32 le16(qsizetype at) const { return u8(at) | u8(at + 1) << 8; }
    quint32 le32(qsizetype at) const { return le16(at) | le16(at + 2) << 16; }
    quint64 le64(qsizetype at) const { return le32(at) | quint64(le32(at + 4)) << 32; }
    quint32 be16(qsizetype at) const { return u8(at) << 8 | u8(at + 1); }
    quint32 be32(qsizetype at) const { return be16(at) << 16 | be16(at + 2); }
    bool is(qsizetype at, const char* tag) const {
        const auto n = qsizetype(std::strlen(tag));
        return has(at, n) && std::memcmp(b.constData() + at, tag, size_t(n)) == 0;
    }
};

std::optional<SoundHeader> wave(const Bytes& f) {
    int channels = 0, rate = 0, tag = 0, blockAlign = 0;
    for (qsizetype at = 12; f.has(at, 8);) {
        const qsizetype size = f.le32(at + 4);
        if (f.is(at, "fmt ")) {
            tag = int(f.le16(at + 8));
            channels = int(f.le16(at + 10));
            rate = int(f.le32(at + 12));
            blockAlign = int(f.le16(at + 20));
            if (tag == 0xFFFE) // the extensible header names the real format
                tag = int(f.le16(at + 32));
        } else if (f.is(at, "data")) {
            if (channels <= 0 || blockAlign <= 0)
                return std::nullopt;
            // Nothing decodes past the end of the file, whatever the chunk says.
            const quint64 data = std::min<quint64>(quint64(size), quint64(f.size() - at - 8));
            quint64 frames = 0;
            switch (tag) {
            case 1: // PCM
            case 3: // float
            case 6: // A-law
            case 7: // mu-law
                frames = data / quint64(blockAlign);
                break;
            case 2:    // Microsoft ADPCM
            case 0x11: // IMA ADPCM: four bits a sample at the most
                frames = data * 2 / quint64(channels);
                break;
            default:
                return std::nullopt;
            }
            return SoundHeader{channels, rate, frames};
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// An 80-bit extended float, as AIFF keeps its rate.
double extended(const Bytes& f, qsizetype at) {
    const int exponent = int(f.be16(at) & 0x7FFF) - 16383 - 63;
    const quint64 mantissa = quint64(f.be32(at + 2)) << 32 | f.be32(at + 6);
    return exponent < -1100 || exponent > 64 ? 0.0 : std::ldexp(double(mantissa), exponent);
}

std::optional<SoundHeader> aiff(const Bytes& f) {
    for (qsizetype at = 12; f.has(at, 8);) {
        const qsizetype size = f.be32(at + 4);
        if (f.is(at, "COMM") && f.has(at + 8, 18)) {
            const double rate = extended(f, at + 16);
            if (!(rate >= 1 && rate < 1e7))
                return std::nullopt;
            return SoundHeader{int(f.be16(at + 8)), int(rate), f.be32(at + 10)};
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

std::optional<SoundHeader> voc(const Bytes& f) {
    int rate = 0, channels = 1;
    quint64 frames = 0;
    for (qsizetype at = qsizetype(f.le16(20)); f.has(at, 1);) {
        const quint32 type = f.u8(at);
        if (type == 0)
            break;
        const qsizetype size = f.u8(at + 1) | f.u8(at + 2) << 8 | f.u8(at + 3) << 16;
        const qsizetype body = at + 4;
        const quint64 data =
            std::min<quint64>(quint64(size), quint64(std::max<qsizetype>(0, f.size() - body)));
        if (type == 1) { // sound data with its rate
            if (rate == 0)
                rate = int(1000000 / (256 - int(f.u8(body))));
            frames += data * 2; // four bits a sample at the most
        } else if (type == 2) { // more of it
            frames += data * 2;
        } else if (type == 9) { // sound data of a newer kind
            rate = int(f.le32(body));
            channels = std::max(1, int(f.u8(body + 5)));
            frames += data * 2;
        }
        at = body + size;
    }
    if (rate == 0)
        return std::nullopt;
    return SoundHeader{channels, rate, frames / quint64(channels)};
}

std::optional<SoundHeader> ogg(const Bytes& f) {
    // The first page holds the codec's header, the last one's granule
    // position the sample frames in all.
    const qsizetype segments = f.u8(26);
    const qsizetype packet = 27 + segments;
    int channels = 0, rate = 0, granuleRate = 0;
    if (f.is(packet, "\x01vorbis")) {
        channels = int(f.u8(packet + 11));
        rate = granuleRate = int(f.le32(packet + 12));
    } else if (f.is(packet, "OpusHead")) {
        channels = int(f.u8(packet + 9));
        rate = granuleRate = 48000;
    } else {
        return std::nullopt;
    }
    const qsizetype last = f.b.lastIndexOf("OggS");
    if (last < 0 || !f.has(last, 14))
        return std::nullopt;
    const quint64 granule = f.le64(last + 6);
    if (granule == ~quint64(0))
        return std::nullopt;
    return SoundHeader{channels, rate, granule * quint64(rate) / quint64(std::max(1, granuleRate))};
}

std::optional<SoundHeader> flac(const Bytes& f) {
    // STREAMINFO comes first: 20 bits of rate, 3 of channels - 1, 5 of bits
    // - 1 and 36 of total samples (0 when unknown).
    if ((f.u8(4) & 0x7F) != 0 || !f.has(8, 34))
        return std::nullopt;
    const qsizetype s = 8 + 10;
    const int rate = int(f.u8(s) << 12 | f.u8(s + 1) << 4 | f.u8(s + 2) >> 4);
    const int channels = int((f.u8(s + 2) >> 1) & 7) + 1;
    const quint64 total = quint64(f.u8(s + 3) & 0x0F) << 32 | f.be32(s + 4);
    if (total == 0)
        return std::nullopt;
    return SoundHeader{channels, rate, total};
}

// MPEG audio: every frame header that a decoder would find, walked as a
// decoder walks them, each counted with its own rate.
std::optional<SoundHeader> mpeg(const Bytes& f) {
    static const int kBitrates[2][3][16] = {
        // MPEG 1: layers I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
        // MPEG 2 and 2.5
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
    static const int kRates[3] = {44100, 48000, 32000};
    qsizetype at = 0;
    if (f.is(0, "ID3") && f.has(0, 10)) // a tag before the first frame
        at = 10 + qsizetype((f.u8(6) & 0x7F) << 21 | (f.u8(7) & 0x7F) << 14 |
                            (f.u8(8) & 0x7F) << 7 | (f.u8(9) & 0x7F));
    struct Frame {
        qsizetype length = 0;
        int samples = 0, rate = 0, channels = 0;
    };
    const auto frameAt = [&](qsizetype pos) -> std::optional<Frame> {
        if (!f.has(pos, 4))
            return std::nullopt;
        const quint32 h = f.be32(pos);
        const int version = int(h >> 19 & 3); // 0: 2.5, 2: 2, 3: 1
        const int layer = 4 - int(h >> 17 & 3);
        const int bitrateIndex = int(h >> 12 & 15);
        const int rateIndex = int(h >> 10 & 3);
        if ((h & 0xFFE00000) != 0xFFE00000 || version == 1 || layer == 4 || bitrateIndex == 0 ||
            bitrateIndex == 15 || rateIndex == 3)
            return std::nullopt;
        const int frameRate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
        const int bitrate = kBitrates[version == 3 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
        const int samples = layer == 1 ? 384 : layer == 3 && version != 3 ? 576 : 1152;
        const int padding = int(h >> 9 & 1);
        const qsizetype length = layer == 1 ? (12 * bitrate / frameRate + padding) * 4
                                            : samples / 8 * bitrate / frameRate + padding;
        if (length < 4)
            return std::nullopt;
        return Frame{length, samples, frameRate, (h >> 6 & 3) == 3 ? 1 : 2};
    };
    // An MPEG stream starts with a frame that another follows (or that ends
    // the file); anything else is no sound here, and is not handed on to a
    // decoder that would take it for something else, such as a module that
    // loops for ever.
    const auto first = frameAt(at);
    if (!first || (f.has(at + first->length, 1) && !frameAt(at + first->length)))
        return std::nullopt;
    double seconds = 0;
    int channels = 0, rate = 0;
    while (f.has(at, 4)) {
        const auto frame = frameAt(at);
        if (!frame) {
            ++at;
            continue;
        }
        seconds += double(frame->samples) / frame->rate;
        channels = std::max(channels, frame->channels);
        rate = std::max(rate, frame->rate);
        at += frame->length;
    }
    if (rate == 0)
        return std::nullopt;
    return SoundHeader{channels, rate, quint64(std::llround(seconds * rate))};
}

} // namespace

std::optional<SoundHeader> readSoundHeader(const QByteArray& bytes) {
    const Bytes f{bytes};
    if (f.is(0, "RIFF") && f.is(8, "WAVE"))
        return wave(f);
    if (f.is(0, "FORM") && (f.is(8, "AIFF") || f.is(8, "AIFC")))
        return aiff(f);
    if (f.is(0, "Creative Voice File\x1a"))
        return voc(f);
    if (f.is(0, "OggS"))
        return ogg(f);
    if (f.is(0, "fLaC"))
        return flac(f);
    return mpeg(f);
}

quint64 decodedBytes(const SoundHeader& h) {
    if (h.rate <= 0)
        return ~quint64(0);
    // Resampled to the mix's rate, two channels of two bytes.
    const long double frames = (long double)h.frames * kMixRate / h.rate + 1;
    return frames > 1e18L ? ~quint64(0) : quint64(frames) * 4;
}

bool soundFits(const SoundHeader& h, quint64 maxDecoded) {
    return h.channels >= 1 && h.channels <= 8 && h.rate >= 4000 && h.rate <= 192000 &&
           decodedBytes(h) <= maxDecoded;
}

} // namespace vellora::platform
