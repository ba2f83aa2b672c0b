// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the bundled demo issue: Engine.ini, background, rubric and item
// pictures, cursors, a font and articles, all made here from code.
//
//   make-demo OUTPUT_DIR [FONT.ttf]

#include "IssueAssets.h"
#include "SoundAssets.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <iconv.h>

using namespace vellora;

namespace {

// Output directory; main sets it before the first write call.
QString out;

// Issue texts are written in the Central European Windows code page.
QByteArray cp1250(const QString& text) {
    // Each Windows-1250 character is one byte and each input character is at least one UTF-8 byte,
    // so twice the UTF-8 size leaves room.
    QByteArray utf8 = text.toUtf8();
    QByteArray result(utf8.size() * 2 + 1, '\0');
    iconv_t cd = iconv_open("WINDOWS-1250", "UTF-8");
    char* in = utf8.data();
    size_t inLeft = utf8.size();
    char* o = result.data();
    size_t outLeft = result.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // outLeft is the space iconv left unused, so this keeps exactly the bytes it wrote.
    result.truncate(result.size() - static_cast<qsizetype>(outLeft));
    return result;
}

// Paths are relative to out and parent folders are made first. A failed open or a short write ends
// the program with status 1.
void write(const QString& rel, const QByteArray& bytes) {
    const QString path = out + u'/' + rel;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make-demo: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Issue text files end their lines with CR LF.
void writeText(const QString& rel, const QStringList& lines) {
    // The join leaves the last line unterminated, so one more CR LF is appended.
    write(rel, cp1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// Encodes in memory at quality 90, so write can store the result like any other bytes.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

QByteArray jpeg(const QImage& image) {
    return encoded(image, "JPG");
}

QImage background() {
    // 800x600, the size the panel frame below and the [Items] text area are laid out in.
    QImage img(800, 600, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 800, 600);
    g.setColorAt(0, QColor(16, 28, 64));
    g.setColorAt(1, QColor(4, 6, 16));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    // Forty faint rings around (700, 80), with radii from 40 to 742 in steps of 18.
    for (int i = 0; i < 40; ++i) {
        p.setPen(QColor(40, 60, 120, 60));
        p.drawEllipse(QPoint(700, 80), 40 + i * 18, 40 + i * 18);
    }
    QFont f(QStringLiteral("DejaVu Serif"), 34, QFont::Bold);
    p.setFont(f);
    p.setPen(QColor(230, 200, 120));
    p.drawText(QRect(20, 14, 760, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VELLORA"));
    QFont s(QStringLiteral("DejaVu Sans"), 11);
    p.setFont(s);
    p.setPen(QColor(180, 190, 220));
    p.drawText(QRect(20, 14, 760, 60), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("ukázkové číslo 1/2026"));
    // The frame around the article panel (200,88 577x480).
    p.setPen(QPen(QColor(120, 100, 60), 2));
    // Four pixels around the 577x480 panel on each side: 196 + 585 = 781 = 200 + 577 + 4.
    p.drawRect(QRect(196, 84, 585, 488));
    return img;
}

// The unlit and lit states of one button; writeGif stores them as frames 0 and 1.
QImage button(const QString& text, QSize size, bool lit) {
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, lit ? QColor(250, 210, 90) : QColor(60, 70, 110));
    g.setColorAt(1, lit ? QColor(170, 110, 20) : QColor(25, 30, 55));
    p.fillRect(img.rect(), g);
    p.setPen(lit ? Qt::black : QColor(210, 215, 235));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold));
    p.drawText(img.rect(), Qt::AlignCenter, text);
    p.setPen(lit ? QColor(255, 240, 180) : QColor(90, 100, 150));
    // The outline is shrunk by one so its right and bottom edges fall inside the image.
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}

// A 32x32 cursor picture drawn by the given function on a clear ground.
template <typename Draw> QImage cursorPicture(Draw draw) {
    // Cleared to transparent, so whatever draw leaves untouched stays see-through in the cursor
    // file.
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return img;
}

QImage arrow(QColor fill) {
    return cursorPicture([fill](QPainter& p) {
        QPainterPath path;
        // The tip at (1, 1) matches the hotspot normal.cur is written with.
        path.moveTo(1, 1);
        for (QPointF pt : {QPointF(1, 22), QPointF(7, 17), QPointF(11, 26), QPointF(15, 24),
                           QPointF(11, 16), QPointF(19, 16)})
            path.lineTo(pt);
        path.closeSubpath();
        p.fillPath(path, fill);
        p.setPen(Qt::black);
        p.drawPath(path);
    });
}

QImage hand() {
    return cursorPicture([](QPainter& p) {
        p.setBrush(QColor(250, 220, 120));
        p.setPen(Qt::black);
        // The finger's top (x 10..15, y 1) holds the link cursor's hotspot at (12, 1).
        p.drawRoundedRect(QRectF(8, 12, 14, 16), 4, 4);
        p.drawRoundedRect(QRectF(10, 1, 5, 16), 2, 2);
    });
}

// A big arrow pointing right (or left, mirrored), pulsing with the step.
QImage sideArrow(bool right, int step) {
    QImage img = cursorPicture([step](QPainter& p) {
        QPainterPath path;
        path.moveTo(2, 10);
        path.lineTo(18, 10);
        path.lineTo(18, 3);
        path.lineTo(30, 16);
        path.lineTo(18, 29);
        path.lineTo(18, 22);
        path.lineTo(2, 22);
        path.closeSubpath();
        // Green goes 200, 225, 250 for steps 0, 1, 2; it stays within 255 only while step is at
        // most 2.
        p.fillPath(path, QColor(255, 200 + 25 * step, 60));
        p.setPen(Qt::black);
        p.drawPath(path);
    });
    return right ? img : img.mirrored(true, false);
}

QImage hourglass(int step) {
    return cursorPicture([step](QPainter& p) {
        p.translate(16, 16);
        // 45 degrees a step, so the eight frames of work.ani make one full turn.
        p.rotate(step * 45);
        p.setPen(QPen(QColor(230, 200, 120), 3));
        // Qt arc angles are in sixteenths of a degree: a 270-degree arc whose gap makes the
        // rotation visible.
        p.drawArc(QRect(-12, -12, 24, 24), 0, 270 * 16);
    });
}

// The article file, GIF name and button label of one rubric.
struct Rubric {
    const char* article;
    const char* picture;
    QString label;
};

} // namespace

// The offscreen platform lets QPainter and fonts work without a display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-demo OUTPUT_DIR [FONT.ttf]\n");
        // A usage error returns 2, apart from the 1 that write exits with.
        return 2;
    }
    out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    // The order gives the [Rubrics] numbers 1..4 and the tops 100, 160, 220, 280.
    const std::vector<Rubric> rubrics = {
        {"uvod.txt", "rub_uvod.gif", QStringLiteral("Úvodník")},
        {"hry.txt", "rub_hry.gif", QStringLiteral("Hry")},
        {"hudba.txt", "rub_hudba.gif", QStringLiteral("Hudba")},
        {"redakce.txt", "rub_redakce.gif", QStringLiteral("Redakce")},
    };
    // Empty strings become blank lines between sections once writeText joins the list.
    QStringList ini = {
        QStringLiteral("; Ukázkové číslo čtečky Vellora, vytvořené nástrojem make-demo"),
        QStringLiteral("[Main]"),
        QStringLiteral("Title=Vellora – ukázkové číslo 1/2026"),
        QStringLiteral("PozadiPic=pozadi.jpg"),
        QStringLiteral("UvodPic=uvod.jpg"),
        QStringLiteral("ErrorText=chyba.txt"),
        QStringLiteral("skladeb=3"),
        QStringLiteral("Email=redakce@example.org"),
        QString(),
        QStringLiteral("[Rubrics]"),
    };
    for (std::size_t i = 0; i < rubrics.size(); ++i) {
        const Rubric& r = rubrics[i];
        // The first rubric's article plays its own sound the first time and
        // another one when it is shown again; the second repeats its own.
        const QString again = i == 0 ? QStringLiteral("znovu") : i == 1 ? "DMSAME" : QString();
        // arg fills the lowest placeholders first: the number, then the article, picture and again
        // sound, then the top. The second rubric gives
        // "2=hry.txt,rub_hry.gif,rub_over,rub_klik.wav,DMSAME,20,160".
        ini << QStringLiteral("%1=%2,%3,rub_over,rub_klik.wav,%4,20,%5")
                   .arg(i + 1)
                   .arg(QLatin1String(r.article), QLatin1String(r.picture), again)
                   .arg(100 + 60 * int(i));
        // Each rubric button is a two-frame 160x44 GIF under the name its entry gives.
        write(QStringLiteral("Pictures/") + QLatin1String(r.picture),
              assets::writeGif(
                  {button(r.label, {160, 44}, false), button(r.label, {160, 44}, true)}));
    }
    // One item of every command, in a column under the rubrics.
    const struct {
        // An item's picture file, button label, hint, command and argument.
        const char* picture;
        QString label, hint, command, argument;
    } items[] = {
        {"item_odkazy.gif", QStringLiteral("Odkazy"), QStringLiteral("Článek s odkazy"),
         QStringLiteral("DMTEXT"), QStringLiteral("odkazy.txt")},
        {"item_obrazky.gif", QStringLiteral("Obrázky"), QStringLiteral("obr1.jpg"),
         QStringLiteral("DMPICFS"), QString()},
        {"item_nastaveni.gif", QStringLiteral("Nastavení"), QStringLiteral("Zvuk a hudba"),
         QStringLiteral("DMOPTION"), QString()},
        {"item_cd.gif", QStringLiteral("CD přehrávač"), QStringLiteral("Hudba z CD"),
         QStringLiteral("DMCDPLAYER"), QString()},
        {"item_email.gif", QStringLiteral("E-mail"), QStringLiteral("Napište redakci"),
         QStringLiteral("DMEMAIL"), QString()},
        {"item_telefon.gif", QStringLiteral("Telefon"), QStringLiteral("Zavolejte nám"),
         QStringLiteral("DMPHONE"), QString()},
        {"item_web.gif", QStringLiteral("Web"), QStringLiteral("Stránky redakce"),
         QStringLiteral("DMINTERNET"), QStringLiteral("https://example.org/")},
        {"item_soubor.gif", QStringLiteral("Soubor"), QStringLiteral("Otevřít soubor čísla"),
         QStringLiteral("DMFILE"), QStringLiteral("obsah.txt")},
        {"item_konec.gif", QStringLiteral("Konec"), QStringLiteral("Ukončit diskmag"),
         QStringLiteral("DMEXIT"), QString()},
    };
    // The same 200,88 577x480 area that the background's frame surrounds.
    ini << QString() << QStringLiteral("[Items]") << QStringLiteral("TextArea=200,88,577,480");
    int itemNumber = 0;
    for (const auto& item : items) {
        // itemNumber is read before its increment, so the first item sits at 350 and is numbered
        // 1; the ninth starts at 558 and ends at 580.
        const int top = 350 + 26 * itemNumber++;
        // Filled as number, top, then picture, hint, command and argument; an empty argument
        // leaves the last field blank.
        ini << QStringLiteral("%1=20,%2,%3,item_over,klik.WAV,%4,%5,%6")
                   .arg(itemNumber)
                   .arg(top)
                   .arg(QLatin1String(item.picture), item.hint, item.command, item.argument);
        write(QStringLiteral("Pictures/") + QLatin1String(item.picture),
              assets::writeGif(
                  {button(item.label, {160, 22}, false), button(item.label, {160, 22}, true)}));
    }
    // The cursor and picture names here match files written further down: the .cur and .ani files
    // in Sys, and obr1..obr5 with obr2 as a BMP.
    ini << QString() << QStringLiteral("[Cursors]") << QStringLiteral("dmNormal=normal.cur")
        << QStringLiteral("dmWork=work.ani") << QStringLiteral("dmLink=link.cur")
        << QStringLiteral("dmRight=NextPic.ani") << QStringLiteral("dmLeft=PrevPic.ani")
        << QString() << QStringLiteral("[Pictures]") << QStringLiteral("obr1.jpg=Modrá zátoka")
        << QStringLiteral("obr2.bmp=Zelené údolí") << QStringLiteral("obr3.jpg=Růžový západ")
        << QStringLiteral("obr4.jpg=Fialový les") << QStringLiteral("obr5.jpg=Žlutá pole")
        << QString() << QStringLiteral("[Phone]") << QStringLiteral("1=Redakce,123456789,02,Praha")
        << QStringLiteral("2=Inzerce,987654321,,")
        << QStringLiteral("3=Předplatné,555123456,05,Brno") << QString()
        << QStringLiteral("[EventsSounds]");
    // A tone for every event of the reader, each its own pitch.
    const struct {
        // Event key, sound file base name and tone pitch in Hz.
        const char* key;
        const char* sound;
        double hz;
    } events[] = {
        {"dmBrowseClick", "prochazet", 660}, {"dmDecompClick", "rozbalit", 700},
        {"dmCancelClick", "storno", 330},    {"dmOKClick", "ok", 880},
        {"dmSendMailClick", "posta", 990},   {"dmClearClick", "smazat", 440},
        {"dmWriteText", "psani", 1760},      {"dmTelNumber", "cislo", 1320},
        {"dmDialClick", "volba", 1100},      {"dmTelList", "seznam", 770},
        {"dmLinkOver", "over", 1500},        {"dmLinkVideo", "video", 520},
        {"dmLinkArchive", "archiv", 600},    {"dmLinkPicFS", "obrazky", 740},
        {"dmLinkFile", "soubor", 560},
    };
    // Each event gets its [EventsSounds] line and an 80 ms tone of its own pitch at amplitude
    // 0.35.
    for (const auto& e : events) {
        ini << QStringLiteral("%1=%2").arg(QLatin1String(e.key), QLatin1String(e.sound));
        write(QStringLiteral("Sounds/%1.wav").arg(QLatin1String(e.sound)),
              assets::writeWav(0.08, e.hz, 0.35));
    }
    const struct {
        // Sound name, length in seconds and pitch in Hz.
        const char* name;
        double seconds, hz;
    } others[] = {
        {"rub_over", 0.05, 1200}, {"rub_klik", 0.1, 500}, {"item_over", 0.05, 1000},
        {"klik", 0.08, 450},      {"zvonek", 0.6, 1046},  {"fanfara", 1.2, 523},
        {"znovu", 0.4, 392},      {"hry", 0.8, 659},
    };
    // These are the names used elsewhere: the rubric and item hover and click sounds, the bell of
    // the ZVUK link, the #SOUND lines of uvod.txt and hry.txt, and the first rubric's again sound.
    for (const auto& o : others)
        write(QStringLiteral("Sounds/%1.wav").arg(QLatin1String(o.name)),
              assets::writeWav(o.seconds, o.hz, 0.4));
    // Three short pieces of music, one after another or at random.
    const std::vector<int>& c = assets::kScale;
    // Played once through, a module lasts rows x speed ticks of 20 ms: 64 x 6 gives 7.68 s.
    write(QStringLiteral("Sounds/Hudba_1.dmm"),
          assets::writeModule(QStringLiteral("Stupnice"),
                              {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]}, 64, 6));
    // 48 rows at speed 8 also give 7.68 s.
    write(
        QStringLiteral("Sounds/Hudba_2.dmm"),
        assets::writeModule(QStringLiteral("Akordy"), {c[0], c[2], c[4], c[7], c[4], c[2]}, 48, 8));
    // Zeros in the melody are rests; 64 x 5 ticks gives 6.4 s.
    write(QStringLiteral("Sounds/Hudba_3.dmm"),
          assets::writeModule(QStringLiteral("Kroky"), {c[4], 0, c[3], 0, c[2], c[1], c[0], 0}, 64,
                              5));
    // Engine.ini is written only here, after the event lines were appended, so every section is in
    // it.
    writeText(QStringLiteral("Sys/Engine.ini"), ini);
    // Pictures for picture links and the picture show, each in the colour
    // its caption names: blue, green, pink, violet, yellow.
    const int hues[] = {210, 120, 330, 275, 55};
    // hues[i - 1] gives each picture the colour its [Pictures] caption names.
    for (int i = 1; i <= 5; ++i) {
        QImage pic(160, 100, QImage::Format_RGB32);
        QPainter p(&pic);
        p.fillRect(pic.rect(), QColor::fromHsv(hues[i - 1], 160, 200));
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 16, QFont::Bold));
        p.drawText(pic.rect(), Qt::AlignCenter, QStringLiteral("Obrázek %1").arg(i));
        p.end();
        // obr2 is a BMP because [Pictures] and the links name obr2.bmp.
        if (i == 2) {
            write(QStringLiteral("Pictures/obr2.bmp"), encoded(pic, "BMP"));
        } else {
            write(QStringLiteral("Pictures/obr%1.jpg").arg(i), jpeg(pic));
        }
    }
    write(QStringLiteral("Pictures/pozadi.jpg"), jpeg(background()));
    // The intro picture, shown full screen before the navigation screen.
    {
        QImage intro(640, 400, QImage::Format_RGB32);
        QPainter p(&intro);
        QLinearGradient g(0, 0, 0, 400);
        g.setColorAt(0, QColor(20, 30, 80));
        g.setColorAt(1, QColor(120, 40, 90));
        p.fillRect(intro.rect(), g);
        p.setPen(QColor(240, 210, 120));
        p.setFont(QFont(QStringLiteral("DejaVu Serif"), 40, QFont::Bold));
        // The title's rect loses 60 px at the bottom, lifting it above centre; the subtitle's rect
        // loses 120 at the top, putting it below.
        p.drawText(intro.rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, QStringLiteral("VELLORA"));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        p.drawText(intro.rect().adjusted(0, 120, 0, 0), Qt::AlignCenter,
                   QStringLiteral("Klepněte myší a čtěte"));
        p.end();
        write(QStringLiteral("Pictures/uvod.jpg"), jpeg(intro));
    }

    write(QStringLiteral("Sys/normal.cur"),
          assets::writeCursor(arrow(QColor(230, 200, 120)), {1, 1}));
    write(QStringLiteral("Sys/link.cur"), assets::writeCursor(hand(), {12, 1}));
    std::vector<QImage> busy;
    for (int i = 0; i < 8; ++i)
        busy.push_back(hourglass(i));
    // Eight frames at 6 jiffies, a tenth of a second each: one turn in 0.8 s.
    write(QStringLiteral("Sys/work.ani"), assets::writeAnimatedCursor(busy, {16, 16}, 6));
    // Right first for NextPic.ani, then the mirrored frames for PrevPic.ani; three frames each at
    // 10 jiffies.
    for (bool right : {true, false}) {
        std::vector<QImage> frames;
        for (int i = 0; i < 3; ++i)
            frames.push_back(sideArrow(right, i));
        write(right ? QStringLiteral("Sys/NextPic.ani") : QStringLiteral("Sys/PrevPic.ani"),
              assets::writeAnimatedCursor(frames, {16, 16}, 10));
    }

    // The optional font is copied into Sys under its own file name; if it cannot be opened, it is
    // skipped without a message.
    if (argc >= 3) {
        QFile font(QString::fromLocal8Bit(argv[2]));
        if (font.open(QIODevice::ReadOnly))
            write(QStringLiteral("Sys/") + QFileInfo(font.fileName()).fileName(), font.readAll());
    }

    // The first rubric's article; its #SOUND line names the fanfara tone written above.
    writeText(QStringLiteral("Texts/uvod.txt"),
              {QStringLiteral("#FONT Verdana,18,X--,clYellow #ALIGN CENTER #TXTATTRIB ON,OFF"),
               QStringLiteral("#SOUND fanfara"), QStringLiteral("Vítejte v ukázkovém čísle"),
               QStringLiteral("#FONT Verdana,10,---,clWhite #ALIGN LEFT #TXTATTRIB OFF,OFF"),
               QStringLiteral("#TXTLIMIT 20,557"), QString(),
               QStringLiteral("Toto číslo ukazuje, co čtečka Vellora umí. Vlevo jsou rubriky,"),
               QStringLiteral("dole tlačítko pro ukončení. Klávesa Esc se zeptá, zda chcete"),
               QStringLiteral("diskmag opravdu ukončit."), QString(),
               QStringLiteral("#FONT Verdana,10,-X-,clSilver"),
               QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy."),
               QStringLiteral("#DEFTEXT"), QString(),
               QStringLiteral("#FONT Verdana,12,X--,clAqua #TXTATTRIB OFF,clBlue"),
               QStringLiteral("Každý řádek článku je jeden řádek stránky."),
               QStringLiteral("#DEFTEXT #ALIGN RIGHT"), QStringLiteral("— redakce")});
    // Two columns side by side, written one after the other.
    writeText(QStringLiteral("Texts/hry.txt"),
              {QStringLiteral("#FONT Verdana,16,X--,clAqua #ALIGN CENTER #SOUND hry"),
               QStringLiteral("Hry ve dvou sloupcích"),
               QStringLiteral("#DEFTEXT #TXTLIMIT 20,270 #FONT Verdana,10,X--,clLime"),
               QStringLiteral("Levý sloupec"), QStringLiteral("#FONT Verdana,10,---,clWhite"),
               QStringLiteral("Text levého sloupce"), QStringLiteral("pokračuje dolů,"),
               QStringLiteral("řádek za řádkem."), QStringLiteral("#RESETPOS"),
               QStringLiteral("#FONT Verdana,16,X--,clBlack"), QStringLiteral(" "),
               QStringLiteral("#TXTLIMIT 300,557 #FONT Verdana,10,X--,clLime"),
               QStringLiteral("Pravý sloupec"), QStringLiteral("#FONT Verdana,10,---,clWhite"),
               QStringLiteral("Druhý sloupec začíná"), QStringLiteral("znovu nahoře stránky."),
               QStringLiteral("#ALIGN RIGHT"), QStringLiteral("zarovnáno vpravo")});
    // One #FONT line and one sample line per colour, named or given as a K$ value.
    QStringList colours = {QStringLiteral("#FONT Verdana,16,X--,clLime #ALIGN CENTER"),
                           QStringLiteral("Barvy a přechody"),
                           QStringLiteral("#DEFTEXT #TXTLIMIT 20,557")};
    for (const char* name :
         {"clRed", "clYellow", "clLime", "clAqua", "clFuchsia", "clSilver", "K$0080FF", "K$FF8000"})
        colours << QStringLiteral("#FONT Verdana,11,X--,%1").arg(QLatin1String(name))
                << QStringLiteral("Barva %1").arg(QLatin1String(name));
    colours << QString() << QStringLiteral("#FONT Verdana,14,X--,clYellow #TXTATTRIB ON,clRed")
            << QStringLiteral("Přechod ze žluté do červené se stínem")
            << QStringLiteral("#FONT Verdana,14,X--,clWhite #TXTATTRIB OFF,clBlue")
            << QStringLiteral("Přechod z bílé do modré")
            << QStringLiteral("#FONT Verdana,14,X--,clAqua #TXTATTRIB ON,OFF")
            << QStringLiteral("Jen stín") << QStringLiteral("#DEFTEXT #ALIGN CENTER")
            << QStringLiteral("#FONT DejaVu Sans Mono,12,---,clSilver")
            << QStringLiteral("Písmo z vlastní složky Sys čísla");
    writeText(QStringLiteral("Texts/hudba.txt"), colours);
    QStringList longArticle = {QStringLiteral("#FONT Verdana,16,X--,clFuchsia #ALIGN CENTER"),
                               QStringLiteral("Redakce"),
                               QStringLiteral("#FONT Verdana,10,---,clWhite #ALIGN LEFT")};
    // Sixty numbered lines, more than the text area holds.
    for (int i = 1; i <= 60; ++i)
        longArticle << QStringLiteral(
                           "Řádek %1 dlouhého článku, který se nevejde na jednu stránku.")
                           .arg(i);
    writeText(QStringLiteral("Texts/redakce.txt"), longArticle);

    // Links of every kind on a long page, and picture links. The measuring
    // pass follows only #FONT, so the text font after a title is set by it.
    QStringList links = {
        QStringLiteral("#FONT Verdana,16,X--,clYellow #ALIGN CENTER"),
        QStringLiteral("Odkazy všech druhů"),
        QStringLiteral("#FONT Verdana,10,---,clWhite #ALIGN LEFT #TXTLIMIT 20,557"),
        QString(),
        QStringLiteral("Najeďte myší na odkaz: ukazatel se změní v ruku."),
        QStringLiteral("Pravé tlačítko myši vrací na předchozí článek."),
        QString(),
        QStringLiteral("#LNKT Článek o hrách,CLANEK,hry.txt"),
        QStringLiteral("#LNKFONT Verdana,10,X-X,clAqua"),
        QStringLiteral("#LNKT Obrázky na celou obrazovku,PICFS,obr1.jpg,obr2.bmp,obr3.jpg,obr4.jpg,"
                       "obr5.jpg"),
        QStringLiteral("#LNKT Video,VIDEO,ukazka.avi"),
        QStringLiteral("#LNKT Archiv k instalaci,ARCHIV,hra.rar"),
        QStringLiteral("#LNKT Zvuk,ZVUK,zvonek.wav"),
        QStringLiteral("#LNKT Stránky redakce,WEB,https://example.org/"),
        QStringLiteral("#LNKFONT Verdana,12,X--,clFuchsia"),
        QStringLiteral("#LNKTXY Odkaz na pevném místě,330,140,CLANEK,hudba.txt"),
        QString(),
        QStringLiteral("#ALIGN CENTER"),
        QStringLiteral("Obrázky jako odkazy:"),
        QStringLiteral("#LNKP obr1.jpg,CLANEK,uvod.txt"),
        QStringLiteral("#LNKPXY obr2.bmp,380,180,PICFS,obr2.bmp,obr3.jpg"),
        QStringLiteral("#ALIGN LEFT"),
        QString(),
    };
    // Forty filler lines make the page taller than the text area.
    for (int i = 1; i <= 40; ++i)
        links << QStringLiteral("Další řádek %1: stránka je delší než textová plocha a "
                                "posouvá se u jejího okraje.")
                     .arg(i);
    // Links are measured in the page font and drawn in the taller link font:
    // an empty line at the end keeps the last one on the page.
    links << QStringLiteral("#LNKT Zpět na úvod,clanek,uvod.txt") << QString();
    // Inserted after the list is built: index 8 falls right after the link to hry.txt, and index 9
    // after that insertion, so both stand before the first #LNKFONT.
    links.insert(8, QStringLiteral("#LNKT Recenze s tabulkou,CLANEK,recenze.txt"));
    links.insert(9, QStringLiteral("#LNKT Stránka plná obrázků,CLANEK,obrazky.txt"));
    writeText(QStringLiteral("Texts/odkazy.txt"), links);

    // A tile for page backgrounds, and metafile pictures.
    QImage tile(64, 64, QImage::Format_RGB32);
    {
        // The painter lives only in this block, so painting ends before the tile is encoded.
        QPainter p(&tile);
        p.fillRect(tile.rect(), QColor(18, 22, 40));
        p.setPen(QColor(30, 38, 70));
        p.drawLine(0, 63, 63, 0);
        p.drawRect(0, 0, 63, 63);
    }
    write(QStringLiteral("Pictures/dlazdice.bmp"), encoded(tile, "BMP"));
    // 160x100 pixels, with logical units equal to pixels.
    write(QStringLiteral("Pictures/kresba.emf"),
          assets::writeEmf({160, 100}, {{false, QRect(0, 0, 160, 100), qRgb(240, 240, 220)},
                                        {true, QRect(20, 15, 70, 70), qRgb(200, 40, 40)},
                                        {false, QRect(80, 30, 60, 50), qRgb(40, 90, 200)}}));
    // 2400x1500 units at 1440 per inch make 1.67 by 1.04 inches, which is 160x100 pixels at 96 per
    // inch, the same size as the EMF.
    write(QStringLiteral("Pictures/kresba.wmf"),
          assets::writeWmf({2400, 1500}, 1440,
                           {{false, QRect(0, 0, 2400, 1500), qRgb(220, 240, 220)},
                            {true, QRect(300, 200, 1200, 1100), qRgb(30, 150, 60)}}));

    // The heaviest picture page: a tiled background, pictures with every
    // decoration, and the information table.
    writeText(QStringLiteral("Texts/obrazky.txt"),
              {QStringLiteral("#BCK dlazdice.bmp,TILE"),
               QStringLiteral("#FONT Verdana,16,X--,clYellow #ALIGN CENTER"),
               QStringLiteral("Obrázky a jejich ozdoby"),
               QStringLiteral("#FONT Verdana,10,---,clWhite"), QStringLiteral("#SHADOWS ON"),
               QStringLiteral("#PIC obr1.jpg,Stín"), QString(), QString(),
               QStringLiteral("#BORDERS clSilver"), QStringLiteral("#PIC obr2.bmp,Stín a rámeček"),
               QString(), QString(), QStringLiteral("#ALIGN LEFT #SHADOWS OFF"),
               QStringLiteral("#PIC kresba.emf,Metasoubor EMF"), QString(), QString(),
               QStringLiteral("#ALIGN RIGHT #BORDERS OFF"),
               QStringLiteral("#PIC kresba.wmf,Metasoubor WMF"), QString(), QString(),
               QStringLiteral("#ALIGN CENTER #SHADOWS ON #BORDERS clYellow"),
               QStringLiteral("#PIC rub_hry.gif,GIF se stínem"), QString(), QString(),
               QStringLiteral("#PICXY obr3.jpg,20,120,Pevné místo"),
               QStringLiteral("#PICXY obr1.jpg,400,120"),
               QStringLiteral("#PICXY kresba.emf,C,790,Uprostřed"),
               QStringLiteral("#SHADOWS OFF #BORDERS OFF"),
               QStringLiteral("#TABDATA Obrázková strana,Vellora,486 DX,Pentium,85"),
               QStringLiteral("#TAB 360,600,clTeal"), QStringLiteral("#PICXY obr2.bmp,20,640,Dole"),
               // Pictures at fixed places take no height of the page: empty
               // lines make room down to the last caption.
               QString(), QString(), QString(), QString(), QString(), QString(), QString(),
               QString(), QString(), QString(), QString(), QString(), QString(), QString(),
               QString(), QString(), QString(), QString(), QString(), QString(), QString()});
    // A review page with a table beside narrower text; its last line links back to odkazy.txt.
    writeText(
        QStringLiteral("Texts/recenze.txt"),
        {QStringLiteral("#FONT Verdana,16,X--,clAqua #ALIGN CENTER"),
         QStringLiteral("Recenze: Vesmírná hra"),
         QStringLiteral("#FONT Verdana,10,---,clWhite #ALIGN LEFT #TXTLIMIT 20,340"),
         QStringLiteral("#TABDATA Vesmírná hra,Hvězdné studio,486 DX2; 8 MB,Pentium 100; 16 MB,85"),
         QStringLiteral("#TAB 360,40"), QString(),
         QStringLiteral("Hra, která vás nepustí od obrazovky."),
         QStringLiteral("Grafika je pestrá, hudba chytlavá"),
         QStringLiteral("a ovládání jednoduché."), QString(),
         QStringLiteral("Hodnocení najdete v tabulce vpravo."),
         QStringLiteral("#DEFTEXT #TXTLIMIT 20,557"), QString(), QString(), QString(), QString(),
         QString(), QStringLiteral("#LNKT Zpět na odkazy,CLANEK,odkazy.txt")});
    // The file the file item opens lies beside Engine.pak, outside the pack,
    // where the reader's desktop opener finds it.
    writeText(QStringLiteral("obsah.txt"),
              {QStringLiteral("Vellora – ukázkové číslo 1/2026"), QString(),
               QStringLiteral("Úvodník, Hry, Hudba, Redakce; články s odkazy a obrázky.")});
    // The article the ErrorText key in Engine.ini names.
    writeText(QStringLiteral("Texts/chyba.txt"), {QStringLiteral("#FONT Verdana,12,X--,clRed"),
                                                  QStringLiteral("Článek se nepodařilo najít.")});
    return 0;
}
