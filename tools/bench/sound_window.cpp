// SPDX-License-Identifier: GPL-2.0-or-later
// The floor for the reader's start-up with its music: a bare Qt window shown
// full screen that first opens the sound device through SDL2_mixer and starts
// a music module through libopenmpt, as the reader does before its first
// frame, and ends at its first paint.
//   vellora-sound-window MODULE
#include "tools/bench/BareWindow.h"

#include <QFile>
#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <cstdlib>
#include <libopenmpt/libopenmpt.h>

namespace {

void play(void* module, Uint8* stream, int bytes) {
    openmpt_module_read_interleaved_stereo(static_cast<openmpt_module*>(module), 44100,
                                           std::size_t(bytes) / 4,
                                           reinterpret_cast<std::int16_t*>(stream));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFile file(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    openmpt_module* module = nullptr;
    if (SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) == 0) {
        module = openmpt_module_create_from_memory2(bytes.constData(), std::size_t(bytes.size()),
                                                    nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr);
        if (module)
            Mix_HookMusic(play, module);
    }
    vellora::bench::BareWindow w;
    const int status = w.run();
    // Closing the device waits for its thread's next period: the floor
    // stops at its frame, not at a sound library's shutdown.
    std::fflush(nullptr);
    std::_Exit(module ? status : 1);
}
