#include "platform/linux/SdlSound.h"

#include "platform/Files.h"
#include "platform/linux/SoundHeader.h"

#include <QFile>
#include <QtEndian>
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <algorithm>
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <condition_variable>
#include <libopenmpt/libopenmpt.h>
#include <thread>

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
// A sound is decoded whole, resampled to the mix's rate: a small file that
// claims a very low rate or a long length would take gigabytes. Far above
// any real event sound.
constexpr quint64 kMaxDecodedBytes = 64 << 20;

} // namespace

// The audio CD: the disc's table of contents, read once when it is opened,
// and the drive, read by one track's thread at a time.
struct SdlSound::Disc {
    struct Entry {
        lsn_t from = CDIO_INVALID_LSN, last = CDIO_INVALID_LSN;
        bool audio = false;
    };
    CdIo_t* io = nullptr;
    std::mutex reading;
    int first = 0;
    std::vector<Entry> tracks;

    ~Disc() {
        if (io)
            cdio_destroy(io);
    }
};

// A track on play: its thread fills a ring of samples from the disc, and the
// mixer adds them to its mix after mixing. The drive is never read on the
// audio thread, nor waited for on the GUI's.
struct SdlSound::Track {
    std::mutex lock;
    std::condition_variable room;
    std::vector<int16_t> ring = std::vector<int16_t>(44100 * 2); // half a second, stereo
    std::size_t head = 0, filled = 0;
    bool stopping = false;
    bool readerDone = false;
    bool playing = true;
    qint64 framesPlayed = 0;

    // The thread ends after the read in hand, and nothing waits for it.
    void cancel() {
        {
            std::lock_guard guard(lock);
            stopping = true;
            playing = false;
        }
        room.notify_all();
    }
    void read(Disc& disc, lsn_t from, lsn_t last) {
        std::vector<int16_t> sector(CDIO_CD_FRAMESIZE_RAW / 2);
        for (lsn_t lsn = from; lsn <= last; ++lsn) {
            {
                std::lock_guard drive(disc.reading);
                {
                    std::lock_guard guard(lock);
                    if (stopping)
                        return;
                }
                if (cdio_read_audio_sectors(disc.io, sector.data(), lsn, 1) != DRIVER_OP_SUCCESS)
                    break; // a disc taken out, or a bad sector: the track ends here
            }
            std::unique_lock guard(lock);
            room.wait(guard, [&] { return stopping || ring.size() - filled >= sector.size(); });
            if (stopping)
                return;
            for (int16_t s : sector) {
                ring[(head + filled) % ring.size()] = qFromLittleEndian(s);
                ++filled;
            }
        }
        std::lock_guard guard(lock);
        readerDone = true;
    }
};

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
    cdFree();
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
    const QByteArray bytes =
        open_ ? platform::readFileUpTo(path, kMaxModuleBytes).value_or(QByteArray()) : QByteArray();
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

std::shared_ptr<SdlSound::Track> SdlSound::playingTrack() {
    std::lock_guard guard(trackLock_);
    return track_;
}

void SdlSound::stopTrack() {
    std::shared_ptr<Track> track;
    {
        std::lock_guard guard(trackLock_);
        track.swap(track_);
    }
    if (track)
        track->cancel();
}

bool SdlSound::channelIsActive(quint32 handle) {
    if (handle == 0) {
        const auto track = playingTrack();
        if (!track)
            return false;
        std::lock_guard guard(track->lock);
        return track->playing;
    }
    if (!open_)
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
    if (handle == 0) {
        stopTrack();
        return;
    }
    if (!open_)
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

int SdlSound::channelPosition(quint32 handle) {
    const auto track = handle == 0 ? playingTrack() : nullptr;
    if (!track)
        return 0;
    std::lock_guard guard(track->lock);
    return int(track->framesPlayed * 1000 / kRate);
}

bool SdlSound::decodesAsMusic(const QString& path) {
    const auto bytes = platform::readFileUpTo(path, kMaxModuleBytes);
    if (!bytes || bytes->isEmpty())
        return false;
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes->constData(), bytes->size(), &openmpt_log_func_silent, nullptr,
        &openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    if (!module)
        return false;
    openmpt_module_destroy(module);
    return true;
}

bool SdlSound::decodesAsSound(const QString& path) {
    const auto bytes = platform::readFileUpTo(path, kMaxWaveBytes);
    if (!bytes || bytes->size() < 12)
        return false;
    // What the reader would refuse to decode does not decode.
    if (const auto header = readSoundHeader(*bytes);
        !header || !soundFits(*header, kMaxDecodedBytes))
        return false;
    if (bytes->startsWith("RIFF") && bytes->mid(8, 4) == "WAVE") {
        SDL_AudioSpec format;
        Uint8* data = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes->constData(), int(bytes->size())), 1, &format,
                            &data, &length))
            return false;
        SDL_FreeWAV(data);
        return true;
    }
    // The mixer's other formats decode only with the device open; their
    // signatures are taken as they are.
    for (const char* magic : {"FORM", "OggS", "fLaC", "ID3", "Creative Voice File"})
        if (bytes->startsWith(magic))
            return true;
    return false;
}

quint32 SdlSound::sampleLoad(const QString& path) {
    const QByteArray bytes =
        open_ ? platform::readFileUpTo(path, kMaxWaveBytes).value_or(QByteArray()) : QByteArray();
    Mix_Chunk* chunk = nullptr;
    // Only a sound whose header promises a sound of bounded size is decoded;
    // any other is unreadable, and so silent, like a missing one.
    const auto header = readSoundHeader(bytes);
    if (header && soundFits(*header, kMaxDecodedBytes))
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

namespace {
void silentCdLog(cdio_log_level_t, const char*) {}

CdIo_t* openCd(const QString& device) {
    cdio_log_set_handler(silentCdLog);
    const QByteArray name = QFile::encodeName(device);
    if (device.endsWith(u".cue", Qt::CaseInsensitive))
        return cdio_open_cue(name.constData());
    if (device.isEmpty())
        return cdio_open(nullptr, DRIVER_DEVICE);
    return cdio_open(name.constData(), DRIVER_DEVICE);
}

bool hasAudio(CdIo_t* io) {
    if (!io)
        return false;
    const track_t first = cdio_get_first_track_num(io), last = cdio_get_last_track_num(io);
    if (first == CDIO_INVALID_TRACK || last == CDIO_INVALID_TRACK)
        return false;
    for (track_t t = first; t <= last; ++t)
        if (cdio_get_track_format(io, t) == TRACK_FORMAT_AUDIO)
            return true;
    return false;
}
} // namespace

QString SdlSound::cdDrive() {
    if (!cdDevice_.isEmpty())
        return cdDevice_;
    cdio_log_set_handler(silentCdLog);
    char* found = cdio_get_default_device(nullptr);
    const QString drive = found ? QFile::decodeName(found) : QString();
    cdio_free(found);
    return drive;
}

bool SdlSound::cdReady(const QString& drive) {
    if (drive.isEmpty())
        return false;
    CdIo_t* io = openCd(drive);
    const bool ready = hasAudio(io);
    if (io)
        cdio_destroy(io);
    return ready;
}

bool SdlSound::cdInit() {
    cdFree();
    if (!open_)
        return false;
    CdIo_t* io = openCd(cdDevice_);
    if (!io)
        return false;
    auto disc = std::make_shared<Disc>();
    disc->io = io;
    const track_t first = cdio_get_first_track_num(io), last = cdio_get_last_track_num(io);
    if (first != CDIO_INVALID_TRACK && last != CDIO_INVALID_TRACK && first <= last) {
        disc->first = first;
        for (track_t t = first; t <= last; ++t)
            disc->tracks.push_back({cdio_get_track_lsn(io, t), cdio_get_track_last_lsn(io, t),
                                    cdio_get_track_format(io, t) == TRACK_FORMAT_AUDIO});
    }
    disc_ = std::move(disc);
    Mix_SetPostMix(&SdlSound::postMix, this);
    return true;
}

void SdlSound::cdFree() {
    if (!disc_)
        return;
    if (open_)
        Mix_SetPostMix(nullptr, nullptr);
    stopTrack();
    // A track's thread still reading keeps the drive open until it ends.
    disc_.reset();
}

bool SdlSound::cdPlay(int track) {
    if (!disc_ || !open_)
        return false;
    stopTrack();
    const int index = track - disc_->first;
    if (disc_->tracks.empty() || index < 0 || index >= int(disc_->tracks.size()))
        return false;
    const Disc::Entry entry = disc_->tracks[std::size_t(index)];
    if (!entry.audio || entry.from == CDIO_INVALID_LSN || entry.last == CDIO_INVALID_LSN ||
        entry.last < entry.from)
        return false;
    auto playing = std::make_shared<Track>();
    std::thread([playing, disc = disc_, entry] {
        playing->read(*disc, entry.from, entry.last);
    }).detach();
    std::lock_guard guard(trackLock_);
    track_ = std::move(playing);
    return true;
}

void SdlSound::postMix(void* self, unsigned char* stream, int len) {
    static_cast<SdlSound*>(self)->mixCd(stream, len);
}

// Runs on the audio thread: takes what the reader has put in the ring.
void SdlSound::mixCd(unsigned char* stream, int len) {
    const auto cd = playingTrack();
    if (!cd)
        return;
    auto* out = reinterpret_cast<int16_t*>(stream);
    const std::size_t samples = std::size_t(len) / 2;
    std::size_t taken = 0;
    {
        std::lock_guard guard(cd->lock);
        if (!cd->playing || !running_)
            return;
        taken = std::min(samples, cd->filled);
        const int volume = musicVolume_;
        for (std::size_t i = 0; i < taken; ++i) {
            const int v = out[i] + cd->ring[(cd->head + i) % cd->ring.size()] * volume / 100;
            out[i] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
        }
        cd->head = (cd->head + taken) % cd->ring.size();
        cd->filled -= taken;
        cd->framesPlayed += qint64(taken / 2);
        if (cd->readerDone && cd->filled == 0)
            cd->playing = false;
    }
    cd->room.notify_one();
}

} // namespace vellora::platform
