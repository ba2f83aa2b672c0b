#include "screen/PictureLoader.h"

#include <QFileInfo>
#include <QImageReader>

namespace vellora::screen {

namespace {

QByteArray formatFor(const QString& suffix) {
    const QString s = suffix.toLower();
    if (s == u"bmp" || s == u"dib")
        return "bmp";
    if (s == u"jpg" || s == u"jpeg")
        return "jpeg";
    if (s == u"ico")
        return "ico";
    return {};
}

Picture load(const QString& path, const QByteArray& format, int frame) {
    const QFileInfo info(path);
    if (format.isEmpty())
        return {{}, QStringLiteral("Neznámý formát obrázku (.%1): %2").arg(info.suffix(), path)};
    if (!info.isFile())
        return {{}, QStringLiteral("Nelze otevřít soubor %1").arg(path)};

    QImageReader reader(path, format);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return {{},
                QStringLiteral("Obrázek %1 je příliš velký (%2×%3)")
                    .arg(path)
                    .arg(size.width())
                    .arg(size.height())};
    QImage image;
    for (int i = 0; i <= frame; ++i) {
        if (i > 0 && !reader.canRead())
            break;
        image = reader.read();
        if (image.isNull())
            break;
    }
    if (image.isNull())
        return {{}, QStringLiteral("Obrázek %1 nelze přečíst: %2").arg(path, reader.errorString())};
    return {image, {}};
}

} // namespace

Picture loadPicture(const QString& path) {
    return load(path, formatFor(QFileInfo(path).suffix()), 0);
}

Picture loadGif(const QString& path, int frame) {
    const bool gif = QFileInfo(path).suffix().compare(u"gif", Qt::CaseInsensitive) == 0;
    return load(path, gif ? QByteArray("gif") : QByteArray(), frame);
}

} // namespace vellora::screen
