// SPDX-License-Identifier: GPL-2.0-or-later
// Sound: how long the sound library takes to start, how long a click takes
// to reach the mix, and what a playing music piece costs.
#include "SoundAssets.h"
#include "platform/linux/SdlSound.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace vellora;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QString write(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

void startUp() {
    qputenv("SDL_AUDIODRIVER", "dummy");
    std::vector<double> ms;
    for (int i = 0; i < 10; ++i) {
        platform::SdlSound lib;
        QElapsedTimer t;
        t.start();
        lib.init();
        lib.start();
        lib.setVolumes(30, 50);
        ms.push_back(t.nsecsElapsed() / 1e6);
        lib.free();
    }
    std::printf("audio start-up: median %.1f ms (goal < 50 ms)\n", median(ms));
}

// From the call that plays a sound to its first samples in the mix that
// leaves the mixer, as SDL's disk driver writes it.
void clickToSound(const QTemporaryDir& dir) {
    const QString mix = dir.filePath("mix.raw");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", mix.toLocal8Bit());
    platform::SdlSound lib;
    if (!lib.init()) {
        std::printf("click to sound: no disk driver\n");
        return;
    }
    lib.start();
    lib.setVolumes(0, 100);
    const QString click = write(dir, "click.wav", assets::writeWav(0.05, 1000, 0.8));
    std::vector<double> ms;
    QFile f(mix);
    f.open(QIODevice::ReadOnly);
    for (int i = 0; i < 15; ++i) {
        QThread::msleep(150); // the last click is over
        const qint64 from = f.size();
        const quint32 h = lib.sampleLoad(click);
        QElapsedTimer t;
        t.start();
        lib.samplePlay(h);
        bool heard = false;
        while (!heard && t.elapsed() < 500) {
            f.seek(from);
            const QByteArray bytes = f.readAll();
            heard = std::any_of(bytes.begin(), bytes.end(), [](char c) { return c != 0; });
            if (!heard)
                QThread::usleep(200);
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
        lib.sampleFree(h);
    }
    lib.free();
    // The floor: the mix is written a buffer at a time, so a sound can reach
    // it no sooner than one buffer's length.
    std::printf("click to its first samples in the mix: median %.1f ms (floor: one buffer, %.1f "
                "ms; goal < 25 ms)\n",
                median(ms), 1000.0 * lib.bufferFrames() / 44100);
}

void musicCpu(const QTemporaryDir& dir) {
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    platform::SdlSound lib;
    if (!lib.init())
        return;
    lib.start();
    const auto& c = assets::kScale;
    const quint32 piece = lib.musicLoad(
        write(dir, "Hudba_1.dmm", assets::writeModule("bench", {c[0], c[2], c[4], c[7]}, 64, 12)));
    lib.musicPlay(piece);
    const double before = cpuSeconds();
    QThread::sleep(5);
    const double used = cpuSeconds() - before;
    lib.free();
    std::printf("a music piece playing: %.1f%% of one core (goal < 3%%)\n", used / 5 * 100);
}

} // namespace

int main() {
    QTemporaryDir dir;
    startUp();
    clickToSound(dir);
    musicCpu(dir);
    return 0;
}
