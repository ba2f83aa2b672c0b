// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/CursorFile.h"

#include "screen/PictureLoader.h"

#include <QtEndian>

namespace vellora::screen {

namespace {

// Caps the frames, the steps and the length of a rate or seq list alike.
constexpr int kMaxSteps = 4096;
// All frames of an animated cursor together; real ones stay far below.
constexpr qint64 kMaxPixels = 4 * 1024 * 1024;

// These read with no bounds check; every caller checks the size first.
quint16 u16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// A jiffy is a sixtieth of a second, capped at 3600 (a minute): 6 jiffies give 6000/60 = 100 ms,
// and 10 give 10000/60 = 166 ms.
int jiffiesToMs(quint32 jiffies) {
    return static_cast<int>(std::min<quint32>(jiffies, 60u * 60u) * 1000u / 60u);
}

// One image of an icon or cursor file: the first entry, decoded by Qt's icon
// reader (which needs the icon type in the header) or as PNG.
std::optional<CursorFrame> readIconFile(const QByteArray& b) {
    // The 6-byte file header and one 16-byte directory entry must be present, with the reserved
    // field 0, type 1 (icon) or 2 (cursor), and at least one image.
    if (b.size() < 6 + 16 || u16(b, 0) != 0)
        return std::nullopt;
    const quint16 type = u16(b, 2);
    if ((type != 1 && type != 2) || u16(b, 4) == 0)
        return std::nullopt;
    const quint32 size = u32(b, 6 + 8);
    const quint32 offset = u32(b, 6 + 12);
    // Subtracting rather than adding offset and size keeps a huge size from wrapping round and
    // passing the check.
    if (size == 0 || offset > static_cast<quint64>(b.size()) ||
        size > static_cast<quint64>(b.size()) - offset)
        return std::nullopt;
    const QByteArray data = b.mid(offset, size);

    QImage image;
    if (data.startsWith("\x89PNG")) {
        image = decodeAs(data, "png");
    } else {
        // Builds a one-image icon file around the data: type 1 even for a cursor, one entry, and
        // the image at offset 22, right behind the header and the entry.
        QByteArray ico(6 + 16, '\0');
        qToLittleEndian<quint16>(1, ico.data() + 2);
        qToLittleEndian<quint16>(1, ico.data() + 4);
        ico.replace(6, 4, b.mid(6, 4)); // width, height, colours, reserved
        // In a cursor file this field and the next hold the hotspot, so planes is set to 1 here,
        // and the bit count after it stays 0.
        qToLittleEndian<quint16>(1, ico.data() + 6 + 4);
        qToLittleEndian<quint32>(size, ico.data() + 6 + 8);
        qToLittleEndian<quint32>(6 + 16, ico.data() + 6 + 12);
        ico += data;
        image = decodeAs(ico, "ico");
    }
    if (image.isNull())
        return std::nullopt;
    CursorFrame frame;
    frame.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Only a cursor file has a hotspot, in the entry's two fields at 4 and 6.
    if (type == 2)
        frame.hotspot = QPoint(u16(b, 6 + 4), u16(b, 6 + 6));
    return frame;
}

std::optional<CursorData> readAnimated(const QByteArray& b) {
    struct Header {
        quint32 frames = 0, steps = 0, rate = 0, flags = 0;
    } head;
    bool haveHeader = false;
    std::vector<CursorFrame> frames;
    std::vector<quint32> rates, sequence;

    qint64 pixels = 0;

    // Reads the chunks of [at, to); only the top level may hold the frame
    // list, so a file nests one level at most however it is made.
    auto walk = [&](qsizetype at, qsizetype to, bool top, auto& self) -> bool {
        // Each chunk has a 4-byte id and a 4-byte little-endian length; a tail shorter than 8
        // bytes is ignored.
        while (at + 8 <= to) {
            const QByteArray id = b.mid(at, 4);
            const quint32 len = u32(b, at + 4);
            const qsizetype body = at + 8;
            // A chunk longer than the bytes left fails the whole file.
            if (len > static_cast<quint64>(to - body))
                return false;
            // From the "anih" body: steps at 8, the default rate at 28 and the flags at 32.
            if (id == "anih" && len >= 36) {
                head = {u32(b, body + 4), u32(b, body + 8), u32(b, body + 28), u32(b, body + 32)};
                haveHeader = true;
            } else if ((id == "rate" || id == "seq ") && len / 4 <= kMaxSteps) {
                auto& list = id == "rate" ? rates : sequence;
                for (quint32 i = 0; i < len / 4; ++i)
                    list.push_back(u32(b, body + 4 * i));
            } else if (id == "LIST" && top && len >= 4 && b.mid(body, 4) == "fram") {
                if (!self(body + 4, body + len, false, self))
                    return false;
            } else if (id == "icon") {
                if (frames.size() >= kMaxSteps)
                    return false;
                auto frame = readIconFile(b.mid(body, len));
                if (!frame)
                    return false;
                // All frames share one pixel budget: 64 frames of 256 by 256 already make 4194304
                // pixels, the limit.
                pixels += qint64(frame->image.width()) * frame->image.height();
                if (pixels > kMaxPixels)
                    return false;
                frames.push_back(*frame);
            }
            // Chunks are padded to an even length: a body of 5 bytes puts the next chunk 6 bytes
            // on.
            at = body + len + (len & 1);
        }
        return true;
    };
    // The walk starts after the 12-byte RIFF header; a file without an "anih" header, without
    // frames, or without bit 0 of its flags set is refused.
    if (!walk(12, b.size(), true, walk) || !haveHeader || frames.empty() || !(head.flags & 1))
        return std::nullopt;

    // A header with 0 steps shows each frame once, in order.
    const quint32 steps =
        head.steps ? std::min<quint32>(head.steps, kMaxSteps) : static_cast<quint32>(frames.size());
    CursorData data;
    for (quint32 i = 0; i < steps; ++i) {
        // Without a sequence step i shows frame i, so 3 frames with 5 steps fail at step 3; any
        // index past the frames refuses the whole file.
        const quint32 index = i < sequence.size() ? sequence[i] : i;
        if (index >= frames.size())
            return std::nullopt;
        CursorFrame frame = frames[index];
        // A step's own rate wins over the header's default.
        frame.delayMs = jiffiesToMs(i < rates.size() ? rates[i] : head.rate);
        data.frames.push_back(frame);
    }
    return data;
}

} // namespace

// RIFF files whose form type at byte 8 is "ACON" are read as animated; anything else as a single
// icon or cursor image, with one frame.
std::optional<CursorData> readCursorFile(const QByteArray& bytes) {
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "ACON")
        return readAnimated(bytes);
    auto frame = readIconFile(bytes);
    if (!frame)
        return std::nullopt;
    return CursorData{{*frame}};
}

} // namespace vellora::screen
