// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace vellora::screen {

struct Picture {
    QImage image;
    QString error; // empty when loaded
    bool ok() const { return error.isEmpty(); }
};

// The general picture loader: the format comes from the file's extension
// ("bmp", "dib", "jpg", "jpeg", "ico"). A missing file, an unknown extension
// (GIF among them: GIF pictures have a loader of their own) or a file that
// does not decode fails with a text for the reader.
Picture loadPicture(const QString& path);

// The GIF loader of rubrics, items and page pictures: the frame asked for (0
// is the first; past the last, the last). Fails like the general loader.
Picture loadGif(const QString& path, int frame = 0);

// The first frames of a GIF, up to count, read in one pass: the normal and
// the lit look of rubrics and items. Empty when the file does not load.
std::vector<QImage> loadGifFrames(const QString& path, int count);

// Every picture is read by its own format's reader only (the readers set
// neither to decide the format from the content nor to detect it): Qt would
// otherwise ask every image plugin it has whether it reads the format,
// loading all of them, TIFF and SVG among them, for the first picture.
QImage decodeAs(const QByteArray& bytes, const QByteArray& format);

// Decodes a picture already read: format is "bmp", "jpeg", "ico", "gif",
// "wmf" or "emf"; name is only for the error text.
Picture decodePicture(const QByteArray& bytes, const QByteArray& format, int frame,
                      const QString& name);

// Loads the readers of JPEG, GIF and icon pictures (Qt's plugins and the
// libraries behind them), so that the first picture of a start costs no more
// than the next. Safe on any thread.
void warmUpPictureReaders();

// Pictures larger than this on either side are refused before decoding.
constexpr int kMaxPictureSide = 16384;

} // namespace vellora::screen
