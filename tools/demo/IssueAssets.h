#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <vector>

namespace vellora::assets {

// Writes a GIF with one frame per image (each with its own colour table, no
// looping), as the rubric and item pictures are made.
QByteArray writeGif(const std::vector<QImage>& frames, int delayCentiseconds = 0);

// A static cursor file (".cur") with a 32-bit picture.
QByteArray writeCursor(const QImage& image, QPoint hotspot);

// An animated cursor file (".ani") of the given frames, each shown for
// jiffies sixtieths of a second.
QByteArray writeAnimatedCursor(const std::vector<QImage>& frames, QPoint hotspot, int jiffies);

} // namespace vellora::assets
