// SPDX-License-Identifier: GPL-2.0-or-later
// Writes one small seed file per loader into OUTPUT_DIR/<format>/.
#include "IssueAssets.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

using namespace vellora;

namespace {

// Creates the directory first; if the file cannot be opened, the seed is skipped without any
// report.
void write(const QString& dir, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(dir);
    QFile f(dir + u'/' + name);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Encodes through Qt's image writers into memory; if save fails, the returned bytes stay empty.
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
    // With no argument the seeds go to "seeds" under the working directory.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("seeds");
    QImage image(16, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Pixels where (x + y) % 3 is 0 stay transparent, and the others become opaque colours. For
    // example, (1,0) becomes qRgba(16, 0, 128, 255), and the largest channels, 15*16 = 240 and
    // 11*20 = 220, stay below 256.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x + y) % 3)
                image.setPixel(x, y, qRgba(x * 16, y * 20, 128, 255));
    write(out + "/bmp", "a.bmp", encoded(image.convertToFormat(QImage::Format_RGB32), "BMP"));
    // The Indexed8 conversion adds a palette BMP beside the 32-bit one.
    write(out + "/bmp", "b.bmp", encoded(image.convertToFormat(QImage::Format_Indexed8), "BMP"));
    write(out + "/jpeg", "a.jpg", encoded(image, "JPG"));
    write(out + "/ico", "a.ico", encoded(image, "ICO"));
    // Two frames, so the loader's request for frame 1 has a frame to reach.
    write(out + "/gif", "a.gif", assets::writeGif({image, image.mirrored()}));
    // Two overlapping shapes, one with each flag value.
    const std::vector<assets::MetaShape> shapes = {{false, QRect(1, 1, 8, 6), qRgb(255, 0, 0)},
                                                   {true, QRect(4, 2, 9, 7), qRgb(0, 0, 255)}};
    write(out + "/emf", "a.emf", assets::writeEmf({16, 12}, shapes));
    write(out + "/wmf", "a.wmf", assets::writeWmf({16, 12}, 0, shapes));
    // A second WMF differing in size and in the second argument.
    write(out + "/wmf", "b.wmf", assets::writeWmf({240, 180}, 1440, shapes));
    write(out + "/cur", "a.cur", assets::writeCursor(image, {3, 4}));
    write(out + "/cur", "a.ani", assets::writeAnimatedCursor({image, image.mirrored()}, {1, 1}, 6));

    // Articles with every markup command, and an Engine.ini of every section.
    write(out + "/markup", "a.txt",
          "#FONT Verdana,14,X-X,clRed #ALIGN CENTER\r\nTitle\r\n#TXTATTRIB ON,clBlue\r\n"
          "Text\twith a tab\r\n#DEFTEXT #TXTLIMIT 20,300 #RESETPOS\r\n#PIC p.bmp,sign\r\n"
          "#SHADOWS ON #BORDERS clYellow\r\n#PICXY g.gif,C,40,x\r\n#LNKT link,CLANEK,b.txt\r\n"
          "#LNKFONT Arial,9,---,K255\r\n#LNKTXY t,C,5,WWW,http://x\r\n#LNKP p.bmp,ZVUK,s\r\n"
          "#LNKPXY p.bmp,1,2,PICFS,p.bmp\r\n#TABDATA a,b,c,d,85\r\n#TAB C,100,clTeal\r\n"
          "#BCK p.bmp,TILE\r\n#SOUND s\r\n");
    // A lone \r inside a line and a byte 0x1A followed by more text.
    write(out + "/markup", "b.txt",
          "#600\r\n#BCK p.bmp,STRETCH\r\nline\rline\r\n\x1A"
          "after");
    // "2= 1 , 2 ,x" puts spaces around the fields of a value.
    write(out + "/ini", "Engine.ini",
          "; comment\r\n[Main]\r\nTitle=Číslo\r\nskladeb=3\r\nEmail=a@b.cz\r\n"
          "[Rubrics]\r\n1=a.txt,r.gif,o,c,DMSAME,20,100\r\n[Items]\r\n"
          "1=20,350,i.gif,o,c,hint,DMTEXT,a.txt\r\n2= 1 , 2 ,x\r\n");
    // A pack made with rar when it is installed: entries to walk.
    QDir().mkpath(out + "/rar");
    write(out + "/rar-src/Texts", "a.txt", "article");
    write(out + "/rar-src/Sys", "Engine.ini", "[Main]\r\n");
    QProcess rar;
    rar.setWorkingDirectory(out + "/rar-src");
    // -pfuzz sets the archive password to "fuzz", the same string fuzz_rar passes to the Unpacker.
    rar.start("rar", {"a", "-r", "-idq", "-pfuzz", QDir(out).absoluteFilePath("rar/Engine.pak"),
                      "Texts", "Sys"});
    // If rar is not installed, start fails and the rar directory stays empty. Otherwise this waits
    // up to 60 seconds.
    rar.waitForFinished(60000);
    // Only the pack remains, not the files it was made from.
    QDir(out + "/rar-src").removeRecursively();
    return 0;
}
