// SPDX-License-Identifier: GPL-2.0-or-later
#include "SoundAssets.h"

#include "Bytes.h"

#include <QtEndian>
#include <cmath>

namespace vellora::assets {

namespace {

// Module fields are big-endian, unlike the little-endian put16 of Bytes.h.
void put16be(QByteArray& b, quint16 v) {
    char c[2];
    qToBigEndian(v, c);
    b.append(c, 2);
}

// Packs one 4-byte cell: the sample's high nibble with the 12-bit period, then the sample's low
// nibble with the effect, then the parameter. Sample 1, period 428, effect 0xF and parameter 6
// give 01 AC 1F 06.
QByteArray cell(int sample, int period, int effect, int param) {
    QByteArray c(4, '\0');
    c[0] = static_cast<char>((sample & 0xF0) | ((period >> 8) & 0x0F));
    c[1] = static_cast<char>(period & 0xFF);
    c[2] = static_cast<char>(((sample & 0x0F) << 4) | (effect & 0x0F));
    c[3] = static_cast<char>(param);
    return c;
}

} // namespace

QByteArray writeWav(double seconds, double frequency, double amplitude, int rate) {
    const int n = static_cast<int>(seconds * rate);
    // The fade is a quarter of the tone or 10 ms, whichever is shorter, and at least 1 sample:
    // 0.08 s at 22050 Hz gives 1764 samples and a 220-sample fade.
    const int fade = std::max(1, std::min(n / 4, rate / 100));
    QByteArray data;
    data.reserve(n * 2);
    for (int i = 0; i < n; ++i) {
        double env = 1.0;
        if (i < fade)
            env = double(i) / fade;
        else if (i > n - fade)
            env = double(n - i) / fade;
        const double v = amplitude * env * std::sin(2 * M_PI * frequency * i / rate);
        put16(data, static_cast<quint16>(static_cast<qint16>(v * 32767)));
    }
    QByteArray wav("RIFF");
    put32(wav, 36 + data.size());
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1); // PCM
    put16(wav, 1); // mono
    put32(wav, rate);
    // For 16-bit mono, each sample is 2 bytes, which gives the byte rate and the block align.
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, data.size());
    return wav + data;
}

QByteArray writeModule(const QString& title, const std::vector<int>& melody, int rows, int speed) {
    rows = std::clamp(rows, 1, 64);
    QByteArray mod = title.toLatin1().left(20).leftJustified(20, '\0');
    // Sample 1: a looped square wave, 32 bytes; sample 2: a softer triangle.
    const int words = 16;
    // All 31 sample headers of 30 bytes are written. Lengths count 16-bit words, so 16 covers the
    // 32 bytes appended at the end, and unused samples keep a loop length of 1.
    for (int s = 1; s <= 31; ++s) {
        QByteArray header = (s <= 2 ? QByteArray(s == 1 ? "square" : "triangle") : QByteArray())
                                .leftJustified(22, '\0');
        put16be(header, s <= 2 ? words : 0);
        header += char(0);                   // finetune
        header += char(s <= 2 ? 48 : 0);     // volume
        put16be(header, 0);                  // loop start
        put16be(header, s <= 2 ? words : 1); // loop length
        mod += header;
    }
    // A song length of 1 and an all-zero order table mean only pattern 0 plays.
    mod += char(1);   // one order
    mod += char(127); // restart
    QByteArray orders(128, '\0');
    mod += orders;
    mod += "M.K.";
    // The pattern always has 64 rows; rows from `rows` onward stay empty, and the melody repeats
    // modulo its length.
    for (int row = 0; row < 64; ++row) {
        const int note = melody.empty() ? 0 : melody[static_cast<std::size_t>(row) % melody.size()];
        const bool first = row == 0, last = row == rows - 1;
        // Channel 1: the melody; the first row sets the speed.
        mod += row < rows && note ? cell(1, note, first ? 0xF : 0, first ? speed : 0)
                                  : cell(0, 0, first ? 0xF : 0, first ? speed : 0);
        // Channel 2: the bass, two octaves down; the last row ends the song.
        const int bass = row % 4 == 0 && row < rows ? kScale[(row / 4) % 3 * 2] * 2 : 0;
        // The bass takes scale entries 0, 2 and 4 in turn, with the period doubled.
        mod += cell(bass ? 2 : 0, bass, last ? 0xD : 0, 0);
        mod += cell(0, 0, 0, 0);
        mod += cell(0, 0, 0, 0);
    }
    // Sample data follows: the square's 32 bytes, then the triangle rising from -90 to 90 and
    // back.
    for (int i = 0; i < 32; ++i)
        mod += static_cast<char>(i < 16 ? 100 : -100);
    for (int i = 0; i < 32; ++i)
        mod += static_cast<char>((i < 16 ? i : 31 - i) * 12 - 90);
    return mod;
}

} // namespace vellora::assets
