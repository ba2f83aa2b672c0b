// SPDX-License-Identifier: GPL-2.0-or-later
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

// Simple metafile drawings: rectangles and ellipses filled with solid brushes.
struct MetaShape {
    bool ellipse = false;
    QRect box; // logical units
    QRgb colour = 0;
};
// An enhanced metafile of the given size in pixels, logical units = pixels.
QByteArray writeEmf(QSize size, const std::vector<MetaShape>& shapes);
// A Windows metafile; with a placeable header of the given units per inch,
// or plain with a window extent when unitsPerInch is 0.
QByteArray writeWmf(QSize logical, int unitsPerInch, const std::vector<MetaShape>& shapes);

} // namespace vellora::assets
