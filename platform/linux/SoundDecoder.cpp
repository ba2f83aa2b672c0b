// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/SoundDecoder.h"

#include <QScopeGuard>
#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <sndfile.h>
#include <vector>

namespace vellora::platform {

namespace {

// Frames read at a time: at the lowest rate a piece grows elevenfold, so
// decoding stops within 200 KB past the bound.
constexpr int kPieceFrames = 4096;

struct Memory {
    const QByteArray& bytes;
    sf_count_t at = 0;
};

sf_count_t length(void* m) {
    return static_cast<Memory*>(m)->bytes.size();
}

sf_count_t seek(sf_count_t offset, int whence, void* m) {
    auto* memory = static_cast<Memory*>(m);
    const sf_count_t base = whence == SEEK_CUR   ? memory->at
                            : whence == SEEK_END ? memory->bytes.size()
                                                 : 0;
    const sf_count_t to = base + offset;
    if (to < 0 || to > memory->bytes.size())
        return -1;
    return memory->at = to;
}

sf_count_t read(void* into, sf_count_t count, void* m) {
    auto* memory = static_cast<Memory*>(m);
    const sf_count_t n = std::clamp<sf_count_t>(memory->bytes.size() - memory->at, 0, count);
    std::memcpy(into, memory->bytes.constData() + memory->at, size_t(n));
    memory->at += n;
    return n;
}

sf_count_t write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t tell(void* m) {
    return static_cast<Memory*>(m)->at;
}

} // namespace

DecodedSound decodeSound(const QByteArray& file, quint64 maxBytes) {
    DecodedSound result;
    Memory memory{file};
    SF_VIRTUAL_IO io{&length, &seek, &read, &write, &tell};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!sound)
        return result;
    const auto closeSound = qScopeGuard([sound] { sf_close(sound); });
    if (info.channels < 1 || info.channels > 8 || info.samplerate < 4000 ||
        info.samplerate > 192000)
        return result;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, 2, info.samplerate, AUDIO_S16SYS, 2, kMixRate);
    if (!stream)
        return result;
    const auto freeStream = qScopeGuard([stream] { SDL_FreeAudioStream(stream); });

    QByteArray out;
    quint64 framesIn = 0;
    // What the sound read so far makes at the mix rate: the silence that
    // flushes the resampler counts for nothing.
    const auto soundBytes = [&] {
        return (framesIn * kMixRate + quint64(info.samplerate) - 1) / quint64(info.samplerate) * 4;
    };
    // Takes what the stream has ready; false once the bound is passed.
    auto take = [&] {
        for (int ready; (ready = SDL_AudioStreamAvailable(stream)) > 0;) {
            result.decodedBytes = std::min(quint64(out.size()) + quint64(ready), soundBytes());
            if (result.decodedBytes > maxBytes)
                return false;
            const qsizetype at = out.size();
            out.resize(at + ready);
            const int got = SDL_AudioStreamGet(stream, out.data() + at, ready);
            out.resize(at + std::max(got, 0));
            if (got <= 0)
                break;
        }
        return true;
    };
    const int channels = info.channels;
    std::vector<float> piece(std::size_t(kPieceFrames) * std::size_t(channels));
    std::vector<float> stereo(std::size_t(kPieceFrames) * 2);
    for (;;) {
        const sf_count_t frames = sf_readf_float(sound, piece.data(), kPieceFrames);
        if (frames <= 0)
            break;
        framesIn += quint64(frames);
        // The first two channels are the front left and right ones.
        for (sf_count_t i = 0; i < frames; ++i) {
            const float* frame = &piece[std::size_t(i * channels)];
            stereo[std::size_t(2 * i)] = frame[0];
            stereo[std::size_t(2 * i + 1)] = frame[channels > 1 ? 1 : 0];
        }
        if (SDL_AudioStreamPut(stream, stereo.data(), int(frames * 2 * sizeof(float))) != 0 ||
            !take())
            return result;
    }
    if (framesIn == 0)
        return result;
    // The resampler holds back the last frames it was given even when
    // flushed: silence after them pushes them out, and is cut off again.
    std::fill(stereo.begin(), stereo.end(), 0.0f);
    if (SDL_AudioStreamPut(stream, stereo.data(), int(stereo.size() * sizeof(float))) != 0 ||
        SDL_AudioStreamFlush(stream) != 0 || !take())
        return result;
    out.truncate(qsizetype(std::min<quint64>(quint64(out.size()), soundBytes())));
    result.decodedBytes = quint64(out.size());
    result.pcm = std::move(out);
    return result;
}

} // namespace vellora::platform
