// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <optional>
#include <vector>

namespace vellora::screen {

struct CursorFrame {
    QImage image;
    QPoint hotspot;
    int delayMs = 0;
};

// A static cursor has one frame; an animated one its frames in play order.
struct CursorData {
    std::vector<CursorFrame> frames;
};

// Reads a ".cur" file or an animated ".ani" file. The hotspot comes from the
// file. Anything malformed gives nothing.
std::optional<CursorData> readCursorFile(const QByteArray& bytes);

} // namespace vellora::screen
