#pragma once

#include <QImage>
#include <QString>

namespace vellora::screen {

struct Picture {
    QImage image;
    QString error; // empty when loaded
    bool ok() const { return error.isEmpty(); }
};

// The general picture loader: the format comes from the file's extension
// ("bmp", "dib", "jpg", "jpeg", "ico", "gif"). A GIF gives the frame asked for
// (0 is the first). A missing file, an unknown extension or a file that does
// not decode fails with a text for the reader.
Picture loadPicture(const QString& path, int frame = 0);

// Pictures larger than this on either side are refused before decoding.
constexpr int kMaxPictureSide = 16384;

} // namespace vellora::screen
