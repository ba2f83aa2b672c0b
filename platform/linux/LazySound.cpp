// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/LazySound.h"

#include "platform/Files.h"

namespace vellora::platform {

namespace {

// What the reader has when the module is not there: no device, nothing
// loads, nothing decodes.
class NoSound : public SoundLibrary {
public:
    bool init() override { return false; }
    void start() override {}
    void stop() override {}
    void free() override {}
    void setVolumes(int music, int sample) override {
        if (music >= 0)
            music_ = std::min(music, 100);
        if (sample >= 0)
            sample_ = std::min(sample, 100);
    }
    void getVolumes(int& music, int& sample) override {
        music = music_;
        sample = sample_;
    }
    int errorCode() override { return error_; }
    quint32 musicLoad(const QString&) override { return failedLoad(); }
    bool musicPlay(quint32) override { return false; }
    void musicFree(quint32) override {}
    bool channelIsActive(quint32) override { return false; }
    void channelStop(quint32) override {}
    int channelPosition(quint32) override { return 0; }
    quint32 sampleLoad(const QString&) override { return failedLoad(); }
    bool samplePlay(quint32) override { return false; }
    void sampleFree(quint32) override {}
    bool cdInit() override { return false; }
    void cdFree() override {}
    bool cdPlay(int) override { return false; }
    QString cdDrive() override { return {}; }
    bool cdReady(const QString&) override { return false; }
    bool decodes(const QString&, bool) override { return false; }

private:
    quint32 failedLoad() {
        error_ = kLoadFailed;
        return 0;
    }
    int error_ = kDeviceUnavailable;
    int music_ = 100;
    int sample_ = 100;
};

std::unique_ptr<SoundLibrary> load(const QString& module, const QString& cdDevice) {
    std::unique_ptr<SoundLibrary> lib;
    if (auto create =
            moduleFunction<SoundLibrary* (*)(const char*)>(module, "vellora_create_sound"))
        lib.reset(create(cdDevice.toUtf8().constData()));
    if (!lib)
        return std::make_unique<NoSound>();
    return lib;
}

} // namespace

QString LazySound::defaultModule() {
    return programFile("VELLORA_SOUND_MODULE", QStringLiteral("vellora-sound.so"),
                       QStringLiteral("../" VELLORA_MODULE_DIR));
}

LazySound::LazySound(QString cdDevice, QString module)
    : cdDevice_(std::move(cdDevice)), module_(std::move(module)) {}

LazySound::~LazySound() {
    if (loader_.joinable())
        loader_.join();
}

void LazySound::preload() {
    if (lib_ || loading_.valid())
        return;
    std::promise<std::unique_ptr<SoundLibrary>> loaded;
    loading_ = loaded.get_future();
    loader_ =
        std::thread([module = module_, cdDevice = cdDevice_, loaded = std::move(loaded)]() mutable {
            loaded.set_value(load(module, cdDevice));
            // The device is opened by the reader's own thread: SDL talks to
            // D-Bus while it opens it, and opened here that start was seen
            // to wait for ever under load. The music library's
            // tables come after the load, so the reader waits only for the
            // load; its first piece waits for the rest.
            if (auto warmUp = moduleFunction<void (*)()>(module, "vellora_warm_up_sound"))
                warmUp();
        });
}

SoundLibrary& LazySound::lib() {
    if (!lib_)
        lib_ = loading_.valid() ? loading_.get() : load(module_, cdDevice_);
    return *lib_;
}

} // namespace vellora::platform
