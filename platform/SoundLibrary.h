// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <functional>

namespace vellora::platform {

// The digital sound library's operations, by their roles. Handles are never
// 0 for a loaded piece or sound: 0 is the audio CD's channel in the channel
// operations, and 0 from a load means it failed.
class SoundLibrary {
public:
    // Error codes the reader tells apart.
    static constexpr int kDeviceUnavailable = 3; // no device, or held by another program
    static constexpr int kLoadFailed = 8;        // a load failed (every load in silent mode)

    virtual ~SoundLibrary() = default;

    // The default output device at 44100 Hz; false when it cannot be opened.
    virtual bool init() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Releases the library; init() must come again before further use.
    virtual void free() = 0;
    // Global volumes 0..100; -1 leaves one unchanged.
    virtual void setVolumes(int music, int sample) = 0;
    virtual void getVolumes(int& music, int& sample) = 0;
    virtual int errorCode() = 0;

    // A music piece plays once and is inactive after its end.
    virtual quint32 musicLoad(const QString& path) = 0;
    virtual bool musicPlay(quint32 handle) = 0;
    virtual void musicFree(quint32 handle) = 0;

    // Channels: a music piece, a sound, or 0 for the audio CD.
    virtual bool channelIsActive(quint32 handle) = 0;
    virtual void channelStop(quint32 handle) = 0;
    // Milliseconds from the start of the playing CD track (channel 0).
    virtual int channelPosition(quint32 handle) = 0;

    // Each load gives a new sound; sounds overlap each other and the music.
    virtual quint32 sampleLoad(const QString& path) = 0;
    virtual bool samplePlay(quint32 handle) = 0;
    virtual void sampleFree(quint32 handle) = 0;

    // The audio CD: opened from the drive (or a .cue image standing in for
    // one), its tracks played on channel 0.
    virtual bool cdInit() = 0;
    // cdInit beside the caller: opening a drive and reading its contents
    // takes a while. opened comes on the caller's (the GUI) thread, unless a
    // cdFree or another opening came first.
    virtual void cdInitThen(std::function<void(bool opened)> opened) { opened(cdInit()); }
    virtual void cdFree() = 0;
    virtual bool cdPlay(int track) = 0;
    // The CD drive the library opens, empty when there is none, and whether
    // it holds a disc with audio tracks.
    virtual QString cdDrive() = 0;
    virtual bool cdReady(const QString& drive) = 0;

    // Whether the file would load as a music piece (music) or as a sound,
    // without the device open (for the editors' check of an issue).
    virtual bool decodes(const QString& path, bool music) = 0;
};

} // namespace vellora::platform
