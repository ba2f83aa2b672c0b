// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: a sound or a music piece as an issue ships it, loaded
// through the sound library as the reader loads event sounds and music
// (the mix goes to SDL's disk driver, into /dev/null).
#include "platform/linux/SdlSound.h"
#include "platform/linux/SoundDecoder.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using namespace vellora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static platform::SdlSound* library = [] {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        auto* lib = new platform::SdlSound;
        lib->init();
        return lib;
    }();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)platform::decodeSound(bytes, 1 << 20);
    const QString path = dir.path() + "/zvuk.wav";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(bytes);
    f.close();
    if (const quint32 sound = library->sampleLoad(path))
        library->sampleFree(sound);
    if (const quint32 piece = library->musicLoad(path))
        library->musicFree(piece);
    return 0;
}
