// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/PictureLoader.h"

#include "config/Paths.h"
#include "screen/Metafile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <cstdlib>

namespace vellora::screen {

namespace {

// Maps an extension, in any letter case, to a reader's format name; "gif" and any other extension
// give an empty name, which load turns into the unknown-format error.
QByteArray formatFor(const QString& suffix) {
    const QString s = suffix.toLower();
    if (s == u"bmp" || s == u"dib")
        return "bmp";
    if (s == u"jpg" || s == u"jpeg")
        return "jpeg";
    if (s == u"ico")
        return "ico";
    if (s == u"wmf")
        return "wmf";
    if (s == u"emf")
        return "emf";
    return {};
}

// Qt reads what there is of a cut-off bitmap and makes up the rest; such a
// file is refused as broken instead.
bool bitmapTruncated(const QByteArray& bytes) {
    // Only a BMP with an info header of at least 40 bytes is checked; 34 bytes are needed to read
    // the compression field, and anything shorter or of another kind is left to the reader.
    if (bytes.size() < 34 || !bytes.startsWith("BM"))
        return false;
    const char* head = bytes.constData();
    const quint32 offset = qFromLittleEndian<quint32>(head + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(head + 14);
    if (infoSize < 40)
        return false;
    const qint64 width = qFromLittleEndian<qint32>(head + 18);
    const qint64 height = qFromLittleEndian<qint32>(head + 22);
    const qint64 bits = qFromLittleEndian<quint16>(head + 28);
    const quint32 compression = qFromLittleEndian<quint32>(head + 30);
    if (compression != 0 && compression != 3) // only uncompressed rows have a known size
        return false;
    // Absurd sizes are refused by the size check; their row arithmetic would
    // not even fit 64 bits.
    if (std::abs(width) > kMaxPictureSide || std::abs(height) > kMaxPictureSide || bits > 64)
        return false;
    // Rows are padded to whole 4-byte words: width 10 at 24 bits gives (240+31)/32*4 = 32 bytes a
    // row, so a height of 5 at offset 54 needs 54+160 = 214 bytes, and a shorter file counts as
    // cut off. A negative height marks rows stored top-down, hence abs.
    const qint64 stride = (std::abs(width) * bits + 31) / 32 * 4;
    return bytes.size() < qint64(offset) + stride * std::abs(height);
}

// A reader of the bytes as the named format only (see decodeAs).
struct OwnFormatReader {
    OwnFormatReader(const QByteArray& bytes, const QByteArray& format) {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setFormat(format);
        reader.setDecideFormatFromContent(false);
        reader.setAutoDetectImageFormat(false);
    }
    // The buffer is declared before the reader, so the reader that points at it is destroyed
    // first.
    QBuffer buffer;
    QImageReader reader;
};

Picture load(const QString& path, const QByteArray& format, int frame) {
    const QFileInfo info(path);
    if (format.isEmpty())
        return {{}, QStringLiteral("Neznámý formát obrázku (.%1): %2").arg(info.suffix(), path)};
    // At most kPictureBytes are read; a file that cannot be read gives no bytes and the open
    // error.
    const auto bytes = config::readFileUpTo(path, config::limits::kPictureBytes);
    if (!bytes)
        return {{}, QStringLiteral("Nelze otevřít soubor %1").arg(path)};
    return decodePicture(*bytes, format, frame, path);
}

} // namespace

Picture decodePicture(const QByteArray& bytes, const QByteArray& format, int frame,
                      const QString& name) {
    if (format == "wmf" || format == "emf")
        return loadMetafile(bytes, format == "emf", name);
    if (format == "bmp" && bitmapTruncated(bytes))
        return {{}, QStringLiteral("Obrázek %1 je poškozený").arg(name)};
    OwnFormatReader own(bytes, format);
    QImageReader& reader = own.reader;
    // The size comes from the header before any pixels are decoded; a reader that cannot tell the
    // size gives -1 by -1, which passes this check.
    const QSize size = reader.size();
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return {{},
                QStringLiteral("Obrázek %1 je příliš velký (%2×%3)")
                    .arg(name)
                    .arg(size.width())
                    .arg(size.height())};
    QImage image;
    // Frames are read in turn up to the one asked for: asking for frame 5 of a three-frame GIF
    // reads frames 0, 1 and 2, canRead fails at 3, and frame 2 is kept. The first read needs no
    // canRead, so a file that yields nothing gets the reader's error text.
    for (int i = 0; i <= frame; ++i) {
        if (i > 0 && !reader.canRead())
            break;
        image = reader.read();
        if (image.isNull())
            break;
    }
    if (image.isNull())
        return {{}, QStringLiteral("Obrázek %1 nelze přečíst: %2").arg(name, reader.errorString())};
    return {image, {}};
}

QImage decodeAs(const QByteArray& bytes, const QByteArray& format) {
    // The temporary reader and its buffer last until the end of this statement, so the read
    // finishes before they go.
    return OwnFormatReader(bytes, format).reader.read();
}

void warmUpPictureReaders() {
    // A reader is loaded to be asked; that it finds no picture here is fine.
    for (const char* format : {"jpeg", "gif", "ico"})
        decodeAs(QByteArray(16, '\0'), format);
}

Picture loadPicture(const QString& path) {
    return load(path, formatFor(QFileInfo(path).suffix()), 0);
}

std::vector<QImage> loadGifFrames(const QString& path, int count) {
    std::vector<QImage> frames;
    if (QFileInfo(path).suffix().compare(u"gif", Qt::CaseInsensitive) != 0)
        return frames;
    const auto bytes = config::readFileUpTo(path, config::limits::kPictureBytes);
    if (!bytes)
        return frames;
    OwnFormatReader own(*bytes, "gif");
    QImageReader& reader = own.reader;
    const QSize size = reader.size();
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return frames;
    // Stops at count frames, at the end of the file or at a frame that fails to decode, so a
    // shorter GIF gives fewer frames than asked for.
    while (int(frames.size()) < count && (frames.empty() || reader.canRead())) {
        QImage image = reader.read();
        if (image.isNull())
            break;
        frames.push_back(std::move(image));
    }
    return frames;
}

Picture loadGif(const QString& path, int frame) {
    const bool gif = QFileInfo(path).suffix().compare(u"gif", Qt::CaseInsensitive) == 0;
    // Any other extension passes an empty format, which load reports as unknown.
    return load(path, gif ? QByteArray("gif") : QByteArray(), frame);
}

} // namespace vellora::screen
