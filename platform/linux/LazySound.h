// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/SoundLibrary.h"

#include <QString>
#include <future>
#include <memory>
#include <thread>

namespace vellora::platform {

// The sound library, from the module vellora-sound. SDL2_mixer and its forty
// libraries are loaded on a thread of their own while the reader makes its
// windows, instead of before the reader's first line runs, and the music
// library's tables are made there after them. Every call waits for the
// load. A missing or broken module is a device that cannot be opened,
// which the reader reports as it reports any.
class LazySound : public SoundLibrary {
public:
    // VELLORA_SOUND_MODULE when set, else vellora-sound.so beside the
    // program, else in the package's module folder beside the program's.
    static QString defaultModule();

    explicit LazySound(QString cdDevice, QString module = defaultModule());
    ~LazySound() override;

    // Starts the load; without it, the first call loads the module.
    void preload();

    bool init() override { return lib().init(); }
    void start() override { lib().start(); }
    void stop() override { lib().stop(); }
    void free() override { lib().free(); }
    void setVolumes(int music, int sample) override { lib().setVolumes(music, sample); }
    void getVolumes(int& music, int& sample) override { lib().getVolumes(music, sample); }
    int errorCode() override { return lib().errorCode(); }

    quint32 musicLoad(const QString& path) override { return lib().musicLoad(path); }
    bool musicPlay(quint32 handle) override { return lib().musicPlay(handle); }
    void musicFree(quint32 handle) override { lib().musicFree(handle); }

    bool channelIsActive(quint32 handle) override { return lib().channelIsActive(handle); }
    void channelStop(quint32 handle) override { lib().channelStop(handle); }
    int channelPosition(quint32 handle) override { return lib().channelPosition(handle); }

    quint32 sampleLoad(const QString& path) override { return lib().sampleLoad(path); }
    bool samplePlay(quint32 handle) override { return lib().samplePlay(handle); }
    void sampleFree(quint32 handle) override { lib().sampleFree(handle); }

    bool cdInit() override { return lib().cdInit(); }
    void cdInitThen(std::function<void(bool)> opened) override {
        lib().cdInitThen(std::move(opened));
    }
    void cdFree() override { lib().cdFree(); }
    bool cdPlay(int track) override { return lib().cdPlay(track); }
    QString cdDrive() override { return lib().cdDrive(); }
    bool cdReady(const QString& drive) override { return lib().cdReady(drive); }

    bool decodes(const QString& path, bool music) override { return lib().decodes(path, music); }

private:
    SoundLibrary& lib();

    QString cdDevice_;
    QString module_;
    std::future<std::unique_ptr<SoundLibrary>> loading_;
    std::thread loader_;
    std::unique_ptr<SoundLibrary> lib_;
};

} // namespace vellora::platform
