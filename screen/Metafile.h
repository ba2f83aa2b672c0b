// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "screen/PictureLoader.h"

#include <QByteArray>

namespace vellora::screen {

// Draws a Windows metafile (".wmf", placeable or plain, or ".emf") at its
// own size onto a clear picture: pens, brushes, lines, polygons, rectangles,
// ellipses, text and embedded bitmaps. Records it does not know are
// skipped; a file that does not parse fails with a text for the reader.
Picture loadMetafile(const QByteArray& bytes, bool enhanced, const QString& name);

} // namespace vellora::screen
