#include "platform/linux/SdlSound.h"

#include <QFile>
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <algorithm>
#include <libopenmpt/libopenmpt.h>

namespace vellora::platform {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 32;
// About 12 ms a buffer: a click is heard within two of them.
constexpr int kBufferFrames = 512;
constexpr int kMaxChannels = 256;
// Files larger than any real piece or sound are refused like broken ones:
// memory stays bounded whatever an issue ships.
constexpr qint64 kMaxModuleBytes = 32 << 20;
constexpr qint64 kMaxWaveBytes = 16 << 20;

QByteArray readUpTo(const QString& path, qint64 limit) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > limit)
        return {};
    QByteArray bytes = f.read(limit + 1);
    return bytes.size() > limit ? QByteArray() : bytes;
}

} // namespace

SdlSound::SdlSound() = default;

SdlSound::~SdlSound() {
    free();
}

bool SdlSound::init() {
    if (open_)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = kDeviceUnavailable;
        return false;
    }
    // The format is fixed: the device may not talk the mixer into another.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        error_ = kDeviceUnavailable;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    {
        std::lock_guard guard(lock_);
        playing_ = nullptr;
        playingHandle_ = 0;
        running_ = true;
    }
    Mix_HookMusic(&SdlSound::musicHook, this);
    open_ = true;
    error_ = 0;
    applySampleVolume();
    return true;
}

void SdlSound::start() {
    if (!open_)
        return;
    Mix_Resume(-1);
    std::lock_guard guard(lock_);
    running_ = true;
}

void SdlSound::stop() {
    if (!open_)
        return;
    Mix_Pause(-1);
    std::lock_guard guard(lock_);
    running_ = false;
}

void SdlSound::free() {
    if (!open_)
        return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_HaltChannel(-1);
    {
        std::lock_guard guard(lock_);
        playing_ = nullptr;
        playingHandle_ = 0;
    }
    for (auto& [handle, sample] : samples_)
        Mix_FreeChunk(sample.chunk);
    samples_.clear();
    for (auto& [handle, module] : modules_)
        openmpt_module_destroy(module);
    modules_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

void SdlSound::setVolumes(int music, int sample) {
    if (music >= 0)
        musicVolume_ = std::min(music, 100);
    if (sample >= 0) {
        sampleVolume_ = std::min(sample, 100);
        applySampleVolume();
    }
}

void SdlSound::getVolumes(int& music, int& sample) {
    music = musicVolume_;
    sample = sampleVolume_;
}

void SdlSound::applySampleVolume() {
    if (open_)
        Mix_Volume(-1, sampleVolume_ * MIX_MAX_VOLUME / 100);
}

quint32 SdlSound::musicLoad(const QString& path) {
    const QByteArray bytes = open_ ? readUpTo(path, kMaxModuleBytes) : QByteArray();
    openmpt_module* module = nullptr;
    if (!bytes.isEmpty())
        module = openmpt_module_create_from_memory2(
            bytes.constData(), bytes.size(), &openmpt_log_func_silent, nullptr,
            &openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    if (!module) {
        error_ = kLoadFailed;
        return 0;
    }
    // Plain samples: no noise shaping between pieces and sounds.
    openmpt_module_ctl_set_integer(module, "dither", 0);
    openmpt_module_set_repeat_count(module, 0);
    const quint32 handle = nextHandle_++;
    modules_[handle] = module;
    return handle;
}

bool SdlSound::musicPlay(quint32 handle) {
    const auto it = modules_.find(handle);
    if (!open_ || it == modules_.end())
        return false;
    openmpt_module_set_position_seconds(it->second, 0.0);
    std::lock_guard guard(lock_);
    playing_ = it->second;
    playingHandle_ = handle;
    return true;
}

void SdlSound::musicFree(quint32 handle) {
    const auto it = modules_.find(handle);
    if (it == modules_.end())
        return;
    {
        std::lock_guard guard(lock_);
        if (playing_ == it->second) {
            playing_ = nullptr;
            playingHandle_ = 0;
        }
    }
    openmpt_module_destroy(it->second);
    modules_.erase(it);
}

void SdlSound::musicHook(void* self, unsigned char* stream, int len) {
    static_cast<SdlSound*>(self)->render(stream, len);
}

// Runs on the audio thread: touches only what the lock guards.
void SdlSound::render(unsigned char* stream, int len) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    const std::size_t frames = static_cast<std::size_t>(len) / 4;
    std::size_t done = 0;
    {
        std::lock_guard guard(lock_);
        if (playing_ && running_) {
            done = openmpt_module_read_interleaved_stereo(playing_, kRate, frames, out);
            if (done < frames) { // the piece has ended
                playing_ = nullptr;
                playingHandle_ = 0;
            }
        }
    }
    const int volume = musicVolume_;
    for (std::size_t i = 0; i < done * 2; ++i)
        out[i] = static_cast<int16_t>(out[i] * volume / 100);
    std::fill(out + done * 2, out + frames * 2, int16_t(0));
}

bool SdlSound::channelIsActive(quint32 handle) {
    if (handle == 0 || !open_)
        return false;
    if (modules_.count(handle)) {
        std::lock_guard guard(lock_);
        return playingHandle_ == handle && playing_ != nullptr;
    }
    const auto it = samples_.find(handle);
    if (it == samples_.end() || it->second.channel < 0)
        return false;
    return Mix_Playing(it->second.channel) && Mix_GetChunk(it->second.channel) == it->second.chunk;
}

void SdlSound::channelStop(quint32 handle) {
    if (handle == 0 || !open_)
        return;
    if (modules_.count(handle)) {
        std::lock_guard guard(lock_);
        if (playingHandle_ == handle) {
            playing_ = nullptr;
            playingHandle_ = 0;
        }
        return;
    }
    if (channelIsActive(handle))
        Mix_HaltChannel(samples_[handle].channel);
}

int SdlSound::channelPosition(quint32) {
    return 0;
}

quint32 SdlSound::sampleLoad(const QString& path) {
    const QByteArray bytes = open_ ? readUpTo(path, kMaxWaveBytes) : QByteArray();
    Mix_Chunk* chunk = nullptr;
    if (!bytes.isEmpty())
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), int(bytes.size())), 1);
    if (!chunk) {
        error_ = kLoadFailed;
        return 0;
    }
    const quint32 handle = nextHandle_++;
    samples_[handle] = {chunk, -1};
    return handle;
}

bool SdlSound::samplePlay(quint32 handle) {
    const auto it = samples_.find(handle);
    if (!open_ || it == samples_.end())
        return false;
    int channel = Mix_PlayChannel(-1, it->second.chunk, 0);
    // Sounds overlap freely: more channels when all are busy.
    if (channel < 0 && Mix_AllocateChannels(-1) < kMaxChannels) {
        Mix_AllocateChannels(std::min(Mix_AllocateChannels(-1) * 2, kMaxChannels));
        applySampleVolume();
        channel = Mix_PlayChannel(-1, it->second.chunk, 0);
    }
    it->second.channel = channel;
    return channel >= 0;
}

void SdlSound::sampleFree(quint32 handle) {
    const auto it = samples_.find(handle);
    if (it == samples_.end())
        return;
    if (channelIsActive(handle))
        Mix_HaltChannel(it->second.channel);
    Mix_FreeChunk(it->second.chunk);
    samples_.erase(it);
}

} // namespace vellora::platform
