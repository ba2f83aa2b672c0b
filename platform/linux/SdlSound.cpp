// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/SdlSound.h"

#include "platform/Files.h"
#include "platform/linux/CueSheet.h"
#include "platform/linux/SoundDecoder.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QtEndian>
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <libopenmpt/libopenmpt.h>
#include <thread>

extern "C" {
#include <cdda_interface.h>
}

namespace vellora::platform {

namespace {

// Sample channels allocated when the device opens; samplePlay adds more only when every channel is
// busy.
constexpr int kChannels = 32;
// About 6 ms a buffer: a click reaches the mix within a few of them, well
// under the 25 ms a reader notices.
constexpr int kBufferFrames = 256;
// Ceiling for that growth: doubling from 32 gives 64, 128, then 256, after which a sound that
// finds no free channel simply does not play.
constexpr int kMaxChannels = 256;
// Files larger than any real piece or sound are refused like broken ones:
// memory stays bounded whatever an issue ships.
constexpr qint64 kMaxModuleBytes = 32 << 20;
// Bound on a sound file's bytes, used both by sampleLoad and by the device-free check
// decodesAsSound.
constexpr qint64 kMaxWaveBytes = 16 << 20;
// A sound is held decoded, resampled to the mix's rate: a small file of a
// very low rate or a long silent stream would take gigabytes. Decoding stops
// here, far above any real event sound.
constexpr quint64 kMaxDecodedBytes = 64 << 20;

} // namespace

// Opens and discards a tiny module built in memory, so that the library's first-open setup is paid
// here rather than by the first real piece.
void SdlSound::warmUp() {
    // call_once makes every later or concurrent call wait for, or skip, the single warm-up; it
    // never runs twice in one process.
    static std::once_flag once;
    std::call_once(once, [] {
        QByteArray empty(1084 + 64 * 4 * 4, '\0'); // header and one empty pattern
        empty[950] = 1;                            // one position in the song
        empty.replace(1080, 4, "M.K.");
        // The module is only created to be destroyed; a failed creation is ignored, since the
        // warm-up is best effort.
        if (openmpt_module* module = openmpt_module_create_from_memory2(
                empty.constData(), empty.size(), &openmpt_log_func_silent, nullptr,
                &openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr))
            openmpt_module_destroy(module);
    });
}

// The audio CD: the disc's table of contents, read once when it is opened,
// and the drive (or the image's files), read by one track's thread at a
// time.
struct SdlSound::Disc {
    // One track's sector range; the -1 defaults make cdPlay refuse an entry that was never filled
    // in.
    struct Entry {
        long from = -1, last = -1; // sectors, last included
        bool audio = false;
    };
    // Serialises reads of the drive or image files: a stopped track's detached thread may still be
    // reading when the next track's thread starts, and the files share one seek position each.
    std::mutex reading;
    // Number of the disc's first track, subtracted by cdPlay to index tracks: 1 for a drive, the
    // sheet's first number for an image.
    int first = 0;
    std::vector<Entry> tracks;
    // Reads one raw sector of little-endian stereo samples.
    std::function<bool(long sector, char* out)> read;
    // Owned by the Disc and closed in its destructor; the read closure below holds only the raw
    // pointer.
    cdrom_drive* drive = nullptr;
    // Indexed together with layout by the image's read closure, so both must stay in the sheet's
    // order.
    std::vector<std::unique_ptr<QFile>> files; // an image's, in its sheet's order
    std::vector<CueSheet::File> layout;

    // Runs when the last shared owner lets go, either disc_ or a track thread's copy, so a read
    // stuck on the drive delays the close, not the GUI.
    ~Disc() {
        if (drive)
            cdda_close(drive);
    }
};

// A track on play: its thread fills a ring of samples from the disc, and the
// mixer adds them to its mix after mixing. The drive is never read on the
// audio thread, nor waited for on the GUI's.
struct SdlSound::Track {
    // Guards every field below between the reader thread and the audio thread's mixCd.
    std::mutex lock;
    std::condition_variable room;
    std::vector<int16_t> ring = std::vector<int16_t>(kMixRate * 2); // half a second, stereo
    // head is the oldest unplayed sample and filled the count after it; the reader writes at (head
    // + filled) modulo the ring size, so filled never exceeds the ring size.
    std::size_t head = 0, filled = 0;
    bool stopping = false;
    bool readerDone = false;
    // Cleared by cancel, or by mixCd once the reader is done and the ring has drained.
    bool playing = true;
    // Advanced by mixCd as samples are played; channelPosition turns it into milliseconds.
    qint64 framesPlayed = 0;

    // The thread ends after the read in hand, and nothing waits for it.
    void cancel() {
        {
            std::lock_guard guard(lock);
            stopping = true;
            playing = false;
        }
        // Wakes a reader blocked waiting for room so it sees stopping and returns without touching
        // the ring again.
        room.notify_all();
    }
    // Reads sectors from..last one at a time, each under the disc's lock, then waits until the
    // whole sector fits in the ring before copying it in.
    void read(Disc& disc, long from, long last) {
        std::vector<int16_t> sector(CD_FRAMESIZE_RAW / 2);
        for (long lsn = from; lsn <= last; ++lsn) {
            {
                // Lock order is the disc's lock, then the track's; mixCd takes only the track's,
                // so the two threads cannot deadlock.
                std::lock_guard drive(disc.reading);
                {
                    std::lock_guard guard(lock);
                    if (stopping)
                        return;
                }
                // A failed read breaks out to the end, which marks the reader done: what is
                // already in the ring still plays, then the track stops.
                if (!disc.read(lsn, reinterpret_cast<char*>(sector.data())))
                    break; // a disc taken out, or a bad sector: the track ends here
            }
            std::unique_lock guard(lock);
            // Blocks until a whole sector's samples fit, or until cancel; mixCd notifies after
            // each buffer it takes.
            room.wait(guard, [&] { return stopping || ring.size() - filled >= sector.size(); });
            if (stopping)
                return;
            for (int16_t s : sector) {
                // The disc's samples are little-endian; converting here matches the host-order
                // format the device was opened with.
                ring[(head + filled) % ring.size()] = qFromLittleEndian(s);
                ++filled;
            }
        }
        // Reached only on the last sector or a failed read; a cancelled reader returns earlier and
        // never sets readerDone.
        std::lock_guard guard(lock);
        readerDone = true;
    }
};

SdlSound::SdlSound() = default;

int SdlSound::bufferFrames() {
    return kBufferFrames;
}

// free starts the device close on a thread; joining it here means the device is closed before the
// object is gone.
SdlSound::~SdlSound() {
    free();
    if (closing_.joinable())
        closing_.join();
}

// Opens the device and installs the music hook; a second call while open just succeeds.
bool SdlSound::init() {
    if (open_)
        return true;
    // A previous close must finish before the audio subsystem is initialised again.
    if (closing_.joinable())
        closing_.join();
    // The thread that opens the device may end long before it is closed;
    // what SDL keeps for the calling thread is freed only on request.
    const auto threadData = qScopeGuard([] { SDL_TLSCleanup(); });
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = kDeviceUnavailable;
        return false;
    }
    // The format is fixed: the device may not talk the mixer into another.
    if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
        // Undoes the subsystem init so that a failed open leaves SDL as it was.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        error_ = kDeviceUnavailable;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    {
        // Stale music state from before a close is cleared before the hook can run.
        std::lock_guard guard(lock_);
        playing_ = nullptr;
        playingHandle_ = 0;
        running_ = true;
    }
    Mix_HookMusic(&SdlSound::musicHook, this);
    open_ = true;
    error_ = 0;
    // Must come after open_ is set, since applySampleVolume does nothing while closed.
    applySampleVolume();
    return true;
}

void SdlSound::start() {
    if (!open_)
        return;
    // Resumes all sample channels; running_ lets render and mixCd produce sound again.
    Mix_Resume(-1);
    std::lock_guard guard(lock_);
    running_ = true;
}

void SdlSound::stop() {
    if (!open_)
        return;
    // Pauses all sample channels; with running_ false, render writes silence and mixCd adds
    // nothing.
    Mix_Pause(-1);
    std::lock_guard guard(lock_);
    running_ = false;
}

// Order matters: the CD is freed while open_ still holds so its post-mix is removed, the hook is
// removed before modules are destroyed, and channels halt before their chunks are freed.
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
    open_ = false;
    // closing_ is never joinable here: free returns early when closed, and init joins before
    // reopening.
    closing_ = std::thread([] {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_TLSCleanup();
    });
}

// A negative value leaves that volume unchanged and values above 100 are capped, so setVolumes(-1,
// 150) keeps the music volume and sets sounds to 100.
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
    // Scales 0..100 onto the mixer's range across all allocated channels, e.g. 50 becomes 64 of
    // 128.
    if (open_)
        Mix_Volume(-1, sampleVolume_ * MIX_MAX_VOLUME / 100);
}

quint32 SdlSound::musicLoad(const QString& path) {
    // While closed, or when the file is over the bound, the bytes are empty and loading fails with
    // kLoadFailed.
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
    // A repeat count of zero plays the piece once, so render sees a short read at its end.
    openmpt_module_set_repeat_count(module, 0);
    // One counter numbers both modules and sounds, starting at 1: a handle names one kind only,
    // and 0 stays free for the CD track.
    const quint32 handle = nextHandle_++;
    modules_[handle] = module;
    return handle;
}

bool SdlSound::musicPlay(quint32 handle) {
    const auto it = modules_.find(handle);
    if (!open_ || it == modules_.end())
        return false;
    // Playing always restarts from the beginning and replaces whatever piece was playing.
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
        // Cleared under the lock before the module is destroyed, so render cannot be reading it at
        // that moment.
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
            done = openmpt_module_read_interleaved_stereo(playing_, kMixRate, frames, out);
            if (done < frames) { // the piece has ended
                playing_ = nullptr;
                playingHandle_ = 0;
            }
        }
    }
    // Read once per buffer, so a change takes effect on the next buffer as a whole.
    const int volume = musicVolume_;
    for (std::size_t i = 0; i < done * 2; ++i)
        out[i] = static_cast<int16_t>(out[i] * volume / 100);
    std::fill(out + done * 2, out + frames * 2, int16_t(0));
}

std::shared_ptr<SdlSound::Track> SdlSound::playingTrack() {
    std::lock_guard guard(trackLock_);
    // The copy keeps the Track alive for the caller even if stopTrack swaps it out meanwhile.
    return track_;
}

void SdlSound::stopTrack() {
    std::shared_ptr<Track> track;
    {
        std::lock_guard guard(trackLock_);
        // The track is taken out under trackLock_ and cancelled after the lock is released, so
        // that lock is never held while the track's own lock is taken.
        track.swap(track_);
    }
    if (track)
        track->cancel();
}

// Handle 0 is the CD track; a piece is active only while it is the one in the hook.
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
    // The chunk check matters because a channel freed by this sound may already have been taken by
    // another.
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
    // Halts only if the channel still plays this sound, so another sound that reused the channel
    // is left alone.
    if (channelIsActive(handle))
        Mix_HaltChannel(samples_[handle].channel);
}

int SdlSound::channelPosition(quint32 handle) {
    const auto track = handle == 0 ? playingTrack() : nullptr;
    if (!track)
        return 0;
    std::lock_guard guard(track->lock);
    // Only the CD track has a position: framesPlayed equal to kMixRate gives 1000 ms.
    return int(track->framesPlayed * 1000 / kMixRate);
}

// Needs no open device: it reads and parses the file, then drops the module.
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
    return bytes && decodeSound(*bytes, kMaxDecodedBytes).pcm.has_value();
}

quint32 SdlSound::sampleLoad(const QString& path) {
    const QByteArray bytes =
        open_ ? platform::readFileUpTo(path, kMaxWaveBytes).value_or(QByteArray()) : QByteArray();
    // A sound that does not decode, or would decode past the bound, is
    // unreadable, and so silent, like a missing one.
    DecodedSound sound = decodeSound(bytes, kMaxDecodedBytes);
    // The chunk plays the decoded bytes in place; moving them into the Sample below keeps that
    // same buffer alive as long as the chunk.
    Mix_Chunk* chunk = sound.pcm ? Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound.pcm->data()),
                                                     Uint32(sound.pcm->size()))
                                 : nullptr;
    if (!chunk) {
        error_ = kLoadFailed;
        return 0;
    }
    const quint32 handle = nextHandle_++;
    // A channel of -1 means never started, which channelIsActive treats as inactive.
    samples_[handle] = {chunk, -1, std::move(*sound.pcm)};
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
    // Recorded even when -1, so a failed start reads as inactive.
    it->second.channel = channel;
    return channel >= 0;
}

void SdlSound::sampleFree(quint32 handle) {
    const auto it = samples_.find(handle);
    if (it == samples_.end())
        return;
    // The sound is halted before its chunk is freed, so the mixer never plays freed memory.
    if (channelIsActive(handle))
        Mix_HaltChannel(it->second.channel);
    Mix_FreeChunk(it->second.chunk);
    samples_.erase(it);
}

namespace {

// Only a .cue sheet, in any letter case, is treated as an image; anything else names a drive.
bool isImage(const QString& device) {
    return device.endsWith(u".cue", Qt::CaseInsensitive);
}

// A drive opened for reading audio, or none.
cdrom_drive* openDrive(const QString& device) {
    const QByteArray name = QFile::encodeName(device);
    // An empty device means the first drive found.
    cdrom_drive* drive = device.isEmpty()
                             ? cdda_find_a_cdrom(CDDA_MESSAGE_FORGETIT, nullptr)
                             : cdda_identify(name.constData(), CDDA_MESSAGE_FORGETIT, nullptr);
    if (!drive)
        return nullptr;
    cdda_verbose_set(drive, CDDA_MESSAGE_FORGETIT, CDDA_MESSAGE_FORGETIT);
    // A drive that was identified but will not open is closed here, so nothing leaks.
    if (cdda_open(drive) != 0) {
        cdda_close(drive);
        return nullptr;
    }
    return drive;
}

} // namespace

// Builds a Disc from a .cue sheet, where any file that will not open fails the whole image, or
// from a drive's table of contents.
std::shared_ptr<SdlSound::Disc> SdlSound::openDisc(const QString& device) {
    {
        auto disc = std::make_shared<SdlSound::Disc>();
        if (isImage(device)) {
            const std::optional<CueSheet> sheet = CueSheet::read(device);
            if (!sheet)
                return nullptr;
            for (const CueSheet::File& f : sheet->files) {
                auto file = std::make_unique<QFile>(f.path);
                if (!file->open(QIODevice::ReadOnly))
                    return nullptr;
                disc->files.push_back(std::move(file));
            }
            disc->layout = sheet->files;
            disc->first = sheet->tracks.front().number;
            for (const CueSheet::Track& t : sheet->tracks)
                disc->tracks.push_back({t.first, t.last, t.audio});
            SdlSound::Disc* d = disc.get();
            // The closure captures the raw Disc pointer; it is stored inside that Disc, so it
            // never outlives it.
            disc->read = [d](long sector, char* out) {
                for (std::size_t i = 0; i < d->layout.size(); ++i) {
                    const CueSheet::File& f = d->layout[i];
                    // With a file covering sectors 0..999 and the next starting at 1000, sector
                    // 1500 seeks 500 sectors into the second file.
                    if (sector < f.firstSector || sector >= f.firstSector + f.sectors)
                        continue;
                    QFile& file = *d->files[i];
                    return file.seek(qint64(sector - f.firstSector) * CueSheet::kSectorBytes) &&
                           file.read(out, CueSheet::kSectorBytes) == CueSheet::kSectorBytes;
                }
                return false;
            };
            return disc;
        }
        disc->drive = openDrive(device);
        if (!disc->drive)
            return nullptr;
        // The drive's tracks are numbered from 1; an audiop result of 1 marks an audio track.
        const long count = cdda_tracks(disc->drive);
        disc->first = 1;
        for (int t = 1; t <= count; ++t)
            disc->tracks.push_back({cdda_track_firstsector(disc->drive, t),
                                    cdda_track_lastsector(disc->drive, t),
                                    cdda_track_audiop(disc->drive, t) == 1});
        cdrom_drive* drive = disc->drive;
        disc->read = [drive](long sector, char* out) {
            return cdda_read(drive, out, sector, 1) == 1;
        };
        return disc;
    }
}

QString SdlSound::cdDrive() {
    // A configured device is returned as it stands; otherwise the first drive is probed and closed
    // again at once.
    if (!cdDevice_.isEmpty())
        return cdDevice_;
    cdrom_drive* found = cdda_find_a_cdrom(CDDA_MESSAGE_FORGETIT, nullptr);
    const QString drive =
        found && found->cdda_device_name ? QFile::decodeName(found->cdda_device_name) : QString();
    if (found)
        cdda_close(found);
    return drive;
}

bool SdlSound::cdReady(const QString& drive) {
    if (drive.isEmpty())
        return false;
    // Opens a temporary disc just to check for an audio track; it is released on return.
    const auto disc = openDisc(drive);
    return disc && std::any_of(disc->tracks.begin(), disc->tracks.end(),
                               [](const Disc::Entry& e) { return e.audio; });
}

bool SdlSound::cdInit() {
    cdFree();
    // Opens the disc on the calling thread and blocks while the drive answers.
    return open_ && useDisc(openDisc(cdDevice_));
}

bool SdlSound::useDisc(std::shared_ptr<Disc> disc) {
    if (!disc)
        return false;
    disc_ = std::move(disc);
    Mix_SetPostMix(&SdlSound::postMix, this);
    return true;
}

void SdlSound::cdInitThen(std::function<void(bool)> opened) {
    cdFree();
    if (!open_ || !QCoreApplication::instance())
        return opened(false);
    // Each call takes a new number; only an answer carrying the latest number is used.
    const quint64 opening = ++cdOpening_;
    std::thread([device = cdDevice_, opening, opened = std::move(opened),
                 self = std::weak_ptr<SdlSound*>(self_)] {
        std::shared_ptr<Disc> disc = openDisc(device);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [disc = std::move(disc), opening, opened, self] {
                const auto alive = self.lock();
                // A stale, late or closed answer returns without calling opened at all.
                if (!alive || (*alive)->cdOpening_ != opening || !(*alive)->open_)
                    return;
                opened((*alive)->useDisc(disc));
            },
            Qt::QueuedConnection);
    }).detach();
}

void SdlSound::cdFree() {
    // The counter rises even with no disc open, so a pending opening becomes stale.
    ++cdOpening_;
    if (!disc_)
        return;
    // free calls this while still open; when closed, there is no post-mix to remove.
    if (open_)
        Mix_SetPostMix(nullptr, nullptr);
    stopTrack();
    // A track's thread still reading keeps the drive open until it ends.
    disc_.reset();
}

bool SdlSound::cdPlay(int track) {
    if (!disc_ || !open_)
        return false;
    // The current track stops before the number is checked, so an invalid number still silences
    // it.
    stopTrack();
    // With the first track numbered 1, track 3 is index 2.
    const int index = track - disc_->first;
    if (disc_->tracks.empty() || index < 0 || index >= int(disc_->tracks.size()))
        return false;
    const Disc::Entry entry = disc_->tracks[std::size_t(index)];
    if (!entry.audio || entry.from < 0 || entry.last < entry.from)
        return false;
    auto playing = std::make_shared<Track>();
    // The thread holds its own copy of the disc and is detached; cancelling the track is the only
    // way to end it early.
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
    // len counts bytes, two per sample; at most what the reader has filled is taken.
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
        // The track ends only once the reader has finished and every buffered sample has played.
        if (cd->readerDone && cd->filled == 0)
            cd->playing = false;
    }
    // Wakes the reader, which may be waiting for room in the ring.
    cd->room.notify_one();
}

} // namespace vellora::platform
