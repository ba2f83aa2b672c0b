// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace vellora::platform {

// The media player the viewer plays videos with: opened by file name,
// played into frames the viewer draws, asked whether it plays.
class VideoPlayer {
public:
    enum class Mode { NotReady, Stopped, Playing };

    virtual ~VideoPlayer() = default;
    // Opens the file; empty when it can be played, else why not.
    virtual QString open(const QString& path) = 0;
    virtual void play() = 0;
    virtual Mode mode() = 0;
    virtual void close() = 0;

    // Called on the GUI thread: each frame to show, and the player's notice
    // that playback ended or failed (the text then says why).
    std::function<void(const QImage& frame)> onFrame;
    std::function<void(const QString& error)> onNotify;
};

} // namespace vellora::platform
