// SPDX-License-Identifier: GPL-2.0-or-later
#include "IssueAssets.h"

#include "Bytes.h"

#include <QtEndian>

namespace vellora::assets {

namespace {

// LZW with 9-bit codes only: a clear code well before the table would need
// 10 bits keeps every decoder in step, at some cost in size.
QByteArray lzwLiterals(const QImage& indexed) {
    // Codes are packed least significant bit first, as GIF requires: acc holds the bits not yet
    // written, fewer than 8 once putCode returns, and bits counts them.
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    // Each code adds 9 bits and flushes whole bytes; starting empty, code 256 (0x100) writes the
    // byte 0x00 and leaves 1 bit pending.
    auto putCode = [&](int code) {
        acc |= static_cast<quint32>(code) << bits;
        bits += 9;
        while (bits >= 8) {
            out.append(static_cast<char>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    // With a minimum code size of 8, 256 is the clear code and 257 the end code. After a clear the
    // decoder adds one table entry per code after the first. 250 literals per clear take the next
    // code from 258 to at most 507, below the 512 that would need 10-bit codes.
    int sinceClear = 0;
    putCode(256);
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* row = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            if (sinceClear == 250) {
                putCode(256);
                sinceClear = 0;
            }
            // Every index of an 8-bit indexed image is below 256, so each pixel goes out as its
            // own literal code and no strings are matched.
            putCode(row[x]);
            ++sinceClear;
        }
    }
    putCode(257);
    // The last partial byte is padded with zero bits.
    if (bits > 0)
        out.append(static_cast<char>(acc & 0xFF));
    return out;
}

// Builds the image a cursor entry points to: a 40-byte bitmap header, the 32-bit pixels, then an
// AND mask of zero bits.
QByteArray cursorImageData(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();
    // Mask rows hold 1 bit per pixel, padded to 4 bytes: a width of 32 gives 4 bytes a row, a
    // width of 33 gives 8.
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray b;
    put32(b, 40);
    put32(b, static_cast<quint32>(w));
    // The height field covers the colour image and the mask together, hence twice the picture
    // height.
    put32(b, static_cast<quint32>(h * 2));
    put16(b, 1);
    put16(b, 32);
    put32(b, 0);
    // Pixel bytes plus mask bytes; for 32x32 that is 4096 + 128 = 4224.
    put32(b, static_cast<quint32>(w * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i)
        put32(b, 0);
    // Bitmap rows go bottom-up. Each ARGB32 pixel written little-endian lands as blue, green, red,
    // alpha.
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const quint32*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            put32(b, row[x]);
    }
    b.append(QByteArray(maskStride * h, '\0'));
    return b;
}

// A one-entry directory of 6 bytes plus a 16-byte entry puts the image data at offset 22.
QByteArray iconFile(const QImage& image, QPoint hotspot) {
    const QByteArray data = cursorImageData(image);
    QByteArray b;
    put16(b, 0);
    put16(b, 2);
    put16(b, 1);
    // The one-byte size fields hold 0 for 256 and above; in a cursor entry the two 16-bit fields
    // after them carry the hotspot.
    b.append(static_cast<char>(image.width() >= 256 ? 0 : image.width()));
    b.append(static_cast<char>(image.height() >= 256 ? 0 : image.height()));
    b.append('\0');
    b.append('\0');
    put16(b, static_cast<quint16>(hotspot.x()));
    put16(b, static_cast<quint16>(hotspot.y()));
    put32(b, static_cast<quint32>(data.size()));
    put32(b, 22);
    return b + data;
}

// RIFF chunk: four-character id, 32-bit body size, body, and one pad byte when the size is odd;
// the size does not count the pad.
void chunk(QByteArray& out, const char* id, const QByteArray& body) {
    out.append(id, 4);
    put32(out, static_cast<quint32>(body.size()));
    out.append(body);
    if (body.size() & 1)
        out.append('\0');
}

// Colours go out as R, G, B, 0, the order both metafile writers use.
void putColour(QByteArray& b, QRgb c) {
    b.append(static_cast<char>(qRed(c)))
        .append(static_cast<char>(qGreen(c)))
        .append(static_cast<char>(qBlue(c)))
        .append('\0');
}

} // namespace

// Each shape becomes four records: a solid brush under a fresh handle, its selection, the
// selection of the null pen so no outline is drawn, and the ellipse or rectangle. The header is
// built last because it carries the total size and the record count.
QByteArray writeEmf(QSize size, const std::vector<MetaShape>& shapes) {
    QByteArray records;
    int count = 0;
    auto record = [&](quint32 type, const QByteArray& body) {
        put32(records, type);
        put32(records, static_cast<quint32>(8 + body.size()));
        records.append(body);
        ++count;
    };
    quint32 handle = 1;
    for (const MetaShape& s : shapes) {
        QByteArray brush;
        put32(brush, handle);
        put32(brush, 0); // solid
        putColour(brush, s.colour);
        put32(brush, 0);
        record(39, brush);
        QByteArray select;
        put32(select, handle);
        record(37, select);
        QByteArray nullPen;
        put32(nullPen, 0x80000008u);
        record(37, nullPen);
        QByteArray box;
        // QRect's right() and bottom() are inclusive, so 1 is added: QRect(20, 15, 70, 70) goes
        // out as 20, 15, 90, 85.
        for (int v : {s.box.left(), s.box.top(), s.box.right() + 1, s.box.bottom() + 1})
            put32(box, static_cast<quint32>(v));
        record(s.ellipse ? 42 : 43, box);
        ++handle;
    }
    // The palette count is 0, the palette offset is 16, and the last field is the record's own
    // size, 8 + 12 = 20.
    QByteArray eof;
    put32(eof, 0);
    put32(eof, 16);
    put32(eof, 20);
    record(14, eof);

    QByteArray head;
    // The header record is 108 bytes: type, size, bounds, frame, signature, version, file size,
    // counts, then the description, palette, reference-device and pixel-format fields.
    put32(head, 1);
    put32(head, 108);
    for (int v : {0, 0, size.width() - 1, size.height() - 1})
        put32(head, static_cast<quint32>(v));
    // The frame in 0.01 mm at 96 pixels per inch.
    for (int v : {0, 0, size.width() * 2540 / 96, size.height() * 2540 / 96})
        put32(head, static_cast<quint32>(v));
    put32(head, 0x464D4520);
    put32(head, 0x10000);
    put32(head, static_cast<quint32>(108 + records.size()));
    // The count includes this header record. The handle count is one more than the number of
    // shapes, since numbering starts at 1.
    put32(head, static_cast<quint32>(count + 1));
    put16(head, static_cast<quint16>(handle));
    put16(head, 0);
    for (int i = 0; i < 3; ++i)
        put32(head, 0);
    for (int v : {1024, 768, 270, 203})
        put32(head, static_cast<quint32>(v));
    for (int i = 0; i < 3; ++i)
        put32(head, 0);
    put32(head, 270000);
    put32(head, 203000);
    return head + records;
}

// Each record starts with its size in 16-bit words: the 4-byte size and the 2-byte function make
// 3, plus one word per parameter.
QByteArray writeWmf(QSize logical, int unitsPerInch, const std::vector<MetaShape>& shapes) {
    QByteArray records;
    auto record = [&](quint16 function, const std::vector<quint16>& params) {
        put32(records, static_cast<quint32>(3 + params.size()));
        put16(records, function);
        for (quint16 p : params)
            put16(records, p);
    };
    // Without a placeable header, the window origin and extent records give the logical size.
    // Parameters run last to first, hence height before width.
    if (unitsPerInch == 0) {
        record(0x020B, {0, 0});
        record(0x020C,
               {static_cast<quint16>(logical.height()), static_cast<quint16>(logical.width())});
    }
    // Each brush is deleted after its shape, so every brush takes slot 0 and the header's object
    // count of 1 holds.
    quint16 slot = 0;
    for (const MetaShape& s : shapes) {
        QByteArray colour;
        putColour(colour, s.colour);
        // The 4-byte colour is split into low and high 16-bit words, between style 0 and hatch 0.
        record(0x02FC, {0, qFromLittleEndian<quint16>(colour.constData()),
                        qFromLittleEndian<quint16>(colour.constData() + 2), 0});
        record(0x012D, {slot});
        const QRect& b = s.box;
        // Parameters are reversed again (bottom, right, top, left), with 1 added to the inclusive
        // QRect edges.
        record(s.ellipse ? 0x0418 : 0x041B,
               {static_cast<quint16>(b.bottom() + 1), static_cast<quint16>(b.right() + 1),
                static_cast<quint16>(b.top()), static_cast<quint16>(b.left())});
        record(0x01F0, {slot}); // delete the brush: the slot is free again
    }
    record(0x0000, {});

    QByteArray header;
    put16(header, 1);
    put16(header, 9);
    put16(header, 0x300);
    // The file size is counted in words and includes this 18-byte header; the 7 below is the
    // largest record, 3 + 4 words.
    put32(header, static_cast<quint32>((18 + records.size()) / 2));
    put16(header, 1);
    put32(header, 7);
    put16(header, 0);
    if (unitsPerInch == 0)
        return header + records;
    QByteArray placeable;
    // The placeable header holds its key, a zero handle, the bounding box in logical units, the
    // units per inch and a reserved zero.
    put32(placeable, 0x9AC6CDD7u);
    put16(placeable, 0);
    for (int v : {0, 0, logical.width(), logical.height()})
        put16(placeable, static_cast<quint16>(v));
    put16(placeable, static_cast<quint16>(unitsPerInch));
    put32(placeable, 0);
    // The checksum XORs the ten 16-bit words written so far.
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= qFromLittleEndian<quint16>(placeable.constData() + 2 * i);
    put16(placeable, sum);
    return placeable + header + records;
}

// An empty frame list gives a 1x1 screen with no images, only the header and the trailer.
QByteArray writeGif(const std::vector<QImage>& frames, int delayCentiseconds) {
    QByteArray b("GIF89a");
    const int w = frames.empty() ? 1 : frames[0].width();
    const int h = frames.empty() ? 1 : frames[0].height();
    put16(b, static_cast<quint16>(w));
    put16(b, static_cast<quint16>(h));
    b.append('\0').append('\0').append('\0');
    for (const QImage& frame : frames) {
        QImage indexed =
            frame.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::PreferDither);
        // The table is padded to 256 entries to match the size the descriptor's flags declare.
        QList<QRgb> table = indexed.colorTable();
        table.resize(256);
        b.append("\x21\xF9\x04", 3);
        b.append('\x04'); // leave the frame in place
        put16(b, static_cast<quint16>(delayCentiseconds));
        b.append('\0').append('\0');
        b.append('\x2C');
        put16(b, 0);
        put16(b, 0);
        put16(b, static_cast<quint16>(indexed.width()));
        put16(b, static_cast<quint16>(indexed.height()));
        // Local colour table present, with 2^(7+1) = 256 entries.
        b.append('\x87');
        for (QRgb c : table)
            b.append(static_cast<char>(qRed(c)))
                .append(static_cast<char>(qGreen(c)))
                .append(static_cast<char>(qBlue(c)));
        // Minimum code size 8, which makes 256 and 257 the clear and end codes that lzwLiterals
        // emits.
        b.append('\x08');
        const QByteArray data = lzwLiterals(indexed);
        // Data goes in sub-blocks of at most 255 bytes, each after its length byte: 600 bytes
        // become blocks of 255, 255 and 90, then the zero terminator.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const auto n = std::min<qsizetype>(255, data.size() - at);
            b.append(static_cast<char>(n));
            b.append(data.constData() + at, n);
        }
        b.append('\0');
    }
    b.append('\x3B');
    return b;
}

QByteArray writeCursor(const QImage& image, QPoint hotspot) {
    return iconFile(image, hotspot);
}

QByteArray writeAnimatedCursor(const std::vector<QImage>& frames, QPoint hotspot, int jiffies) {
    QByteArray head;
    // The frame and step counts are equal, the four size and depth fields are zero, and the rate
    // is in jiffies per frame.
    put32(head, 36);
    put32(head, static_cast<quint32>(frames.size()));
    put32(head, static_cast<quint32>(frames.size()));
    for (int i = 0; i < 4; ++i)
        put32(head, 0);
    put32(head, static_cast<quint32>(jiffies));
    put32(head, 1); // frames are cursor files
    QByteArray list("fram");
    for (const QImage& f : frames)
        chunk(list, "icon", iconFile(f, hotspot));
    QByteArray body("ACON");
    chunk(body, "anih", head);
    chunk(body, "LIST", list);
    QByteArray riff;
    chunk(riff, "RIFF", body);
    return riff;
}

} // namespace vellora::assets
