// SPDX-License-Identifier: GPL-2.0-or-later
// vellora-video: the video player as a module the reader loads when the first
// video is opened, so a start does not load Qt Multimedia.
#include "platform/linux/QtVideoPlayer.h"

extern "C" __attribute__((visibility("default"))) vellora::platform::VideoPlayer*
vellora_create_video_player() {
    return new vellora::platform::QtVideoPlayer;
}
