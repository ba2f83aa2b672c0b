// Writes one small seed file per loader into OUTPUT_DIR/<format>/.
#include "IssueAssets.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

using namespace vellora;

namespace {

void write(const QString& dir, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(dir);
    QFile f(dir + u'/' + name);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("seeds");
    QImage image(16, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x + y) % 3)
                image.setPixel(x, y, qRgba(x * 16, y * 20, 128, 255));
    write(out + "/bmp", "a.bmp", encoded(image.convertToFormat(QImage::Format_RGB32), "BMP"));
    write(out + "/bmp", "b.bmp", encoded(image.convertToFormat(QImage::Format_Indexed8), "BMP"));
    write(out + "/jpeg", "a.jpg", encoded(image, "JPG"));
    write(out + "/ico", "a.ico", encoded(image, "ICO"));
    write(out + "/gif", "a.gif", assets::writeGif({image, image.mirrored()}));
    const std::vector<assets::MetaShape> shapes = {{false, QRect(1, 1, 8, 6), qRgb(255, 0, 0)},
                                                   {true, QRect(4, 2, 9, 7), qRgb(0, 0, 255)}};
    write(out + "/emf", "a.emf", assets::writeEmf({16, 12}, shapes));
    write(out + "/wmf", "a.wmf", assets::writeWmf({16, 12}, 0, shapes));
    write(out + "/wmf", "b.wmf", assets::writeWmf({240, 180}, 1440, shapes));
    write(out + "/cur", "a.cur", assets::writeCursor(image, {3, 4}));
    write(out + "/cur", "a.ani", assets::writeAnimatedCursor({image, image.mirrored()}, {1, 1}, 6));
    return 0;
}
