// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/SoundLibrary.h"

#include <QByteArray>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct Mix_Chunk;
struct openmpt_module;

namespace vellora::platform {

// The sound library on SDL2_mixer: sounds are mixer chunks on free channels,
// music pieces are tracker modules decoded by libopenmpt and fed through the
// mixer's music hook. SDL's own environment variables choose the driver.
class SdlSound : public SoundLibrary {
public:
    SdlSound();
    ~SdlSound() override;

    bool init() override;
    void start() override;
    void stop() override;
    void free() override;
    void setVolumes(int music, int sample) override;
    void getVolumes(int& music, int& sample) override;
    int errorCode() override { return error_; }

    quint32 musicLoad(const QString& path) override;
    bool musicPlay(quint32 handle) override;
    void musicFree(quint32 handle) override;

    bool channelIsActive(quint32 handle) override;
    void channelStop(quint32 handle) override;
    int channelPosition(quint32 handle) override;

    quint32 sampleLoad(const QString& path) override;
    bool samplePlay(quint32 handle) override;
    void sampleFree(quint32 handle) override;

    bool cdInit() override;
    void cdInitThen(std::function<void(bool)> opened) override;
    void cdFree() override;
    bool cdPlay(int track) override;
    QString cdDrive() override;
    bool cdReady(const QString& drive) override;

    // Whether the file would load as a music piece or as a sound, without
    // an audio device (for the editors' issue check).
    static bool decodesAsMusic(const QString& path);
    // The music library builds its tables when it opens its first module
    // (about 20 ms): an empty module opened ahead of the first piece, on
    // another thread, makes the first piece load as fast as the next.
    static void warmUp();
    static bool decodesAsSound(const QString& path);
    bool decodes(const QString& path, bool music) override {
        return music ? decodesAsMusic(path) : decodesAsSound(path);
    }

    // The drive or .cue image to open; empty for the first drive found.
    void setCdDevice(const QString& device) { cdDevice_ = device; }
    // The frames of one buffer of the mix.
    static int bufferFrames();

private:
    struct Disc;
    // The disc's tracks: an image's from its sheet, a drive's from its
    // table of contents; none when there is no disc.
    static std::shared_ptr<Disc> openDisc(const QString& device);
    // The disc opened becomes the one played from; false for none.
    bool useDisc(std::shared_ptr<Disc> disc);
    struct Track;
    void mixCd(unsigned char* stream, int len);
    static void postMix(void* self, unsigned char* stream, int len);
    std::shared_ptr<Track> playingTrack();
    void stopTrack();
    // The disc open, and the track on play. Each track is read by a thread
    // of its own that the GUI never waits for: stopping asks it to end, and
    // a read stuck on a damaged disc keeps only that thread.
    std::shared_ptr<Disc> disc_;
    // Which opening the drive's answer belongs to; a later one, or cdFree,
    // makes an earlier answer stale.
    quint64 cdOpening_ = 0;
    // Lives as long as this object, for answers that come after it.
    std::shared_ptr<SdlSound*> self_ = std::make_shared<SdlSound*>(this);
    std::shared_ptr<Track> track_;
    std::mutex trackLock_; // track_ between the GUI and the audio thread
    QString cdDevice_;

    struct Sample {
        Mix_Chunk* chunk = nullptr;
        int channel = -1; // where it last started
        QByteArray pcm;   // what the chunk plays, decoded by the reader
    };
    static void musicHook(void* self, unsigned char* stream, int len);
    void render(unsigned char* stream, int len);
    void applySampleVolume();

    bool open_ = false;
    // Closing waits while the device plays out what it holds: the reader
    // goes on meanwhile, and the next opening waits for the close to end.
    std::thread closing_;
    int error_ = 0;
    int sampleVolume_ = 100;
    quint32 nextHandle_ = 1;
    std::map<quint32, openmpt_module*> modules_;
    std::map<quint32, Sample> samples_;

    // Shared with the audio thread's music hook, under the lock.
    std::mutex lock_;
    openmpt_module* playing_ = nullptr;
    quint32 playingHandle_ = 0;
    std::atomic<bool> running_{true};
    std::atomic<int> musicVolume_{100};
};

} // namespace vellora::platform
