// SPDX-License-Identifier: GPL-2.0-or-later
// vellora-sound: the sound library as a module the reader loads beside its
// start, so the forty libraries of SDL2_mixer are not loaded before it.
#include "platform/linux/SdlSound.h"

extern "C" __attribute__((visibility("default"))) vellora::platform::SoundLibrary*
vellora_create_sound(const char* cdDevice) {
    auto* sound = new vellora::platform::SdlSound;
    sound->setCdDevice(QString::fromUtf8(cdDevice));
    return sound;
}

extern "C" __attribute__((visibility("default"))) void vellora_warm_up_sound() {
    vellora::platform::SdlSound::warmUp();
}
