// SPDX-License-Identifier: GPL-2.0-or-later
// The sound library on SDL2_mixer, heard through SDL's disk driver: the
// real mix goes to a file, which the tests measure.
#include "SoundAssets.h"
#include "platform/linux/CueSheet.h"
#include "platform/linux/LazySound.h"
#include "platform/linux/SdlSound.h"
#include "platform/linux/SoundDecoder.h"
#include "support/ScopedEnv.h"
#include "support/TempIssue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <sndfile.h>

using namespace vellora;
using vellora::test::TempIssue;

namespace {

struct Recorded {
    TempIssue dir;
    test::ScopedEnv env;
    platform::SdlSound lib;

    Recorded() {
        env.set("SDL_AUDIODRIVER", "disk");
        env.set("SDL_DISKAUDIOFILE", dir.file("mix.raw").toLocal8Bit());
    }
    QString write(const QString& name, const QByteArray& bytes) {
        dir.write(name, bytes);
        return dir.file(name);
    }
    // The next bytes the disk driver writes to the mix, waited for as they
    // come rather than for the wall time they take.
    QByteArray take(qint64 bytes) {
        const QString path = dir.file("mix.raw");
        const qint64 from = QFileInfo(path).size();
        QElapsedTimer waited;
        waited.start();
        while (QFileInfo(path).size() < from + bytes && waited.elapsed() < 10000)
            QThread::msleep(5);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        f.seek(from);
        return f.read(bytes);
    }
    // The mix's loudness (RMS of 16-bit samples) over the given time, once
    // what was mixed before has left the device's buffer.
    double listen(int ms) {
        const auto forMs = [](int t) { return qint64(t) * 44100 / 1000 * 4; };
        take(forMs(120));
        const QByteArray bytes = take(forMs(ms));
        double sum = 0;
        const qint64 n = bytes.size() / 2;
        for (qint64 i = 0; i < n; ++i) {
            const double v = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
            sum += v * v;
        }
        return n ? std::sqrt(sum / n) : 0.0;
    }
};

QByteArray tune(int rows, int speed) {
    const auto& c = assets::kScale;
    return assets::writeModule("test", {c[0], c[2], c[4], c[7]}, rows, speed);
}

} // namespace

TEST(SdlSound, MusicAndOverlappingSoundsAtTheirVolumes) {
    Recorded r;
    ASSERT_TRUE(r.lib.init());
    r.lib.start();
    EXPECT_LT(r.listen(200), 1.0); // nothing plays yet

    const quint32 music = r.lib.musicLoad(r.write("Hudba_1.dmm", tune(64, 6)));
    ASSERT_NE(music, 0u);
    ASSERT_TRUE(r.lib.musicPlay(music));
    r.lib.setVolumes(100, -1);
    const double full = r.listen(400);
    EXPECT_GT(full, 500.0);
    r.lib.setVolumes(50, -1);
    const double half = r.listen(400);
    EXPECT_NEAR(half / full, 0.5, 0.15);
    r.lib.setVolumes(0, -1);
    EXPECT_LT(r.listen(300), 1.0);
    r.lib.channelStop(music);
    EXPECT_FALSE(r.lib.channelIsActive(music));

    // Two sounds at once are louder than one; volume 0 silences them.
    const QString wav = r.write("a.wav", assets::writeWav(2.0, 440, 0.5));
    const QString wav2 = r.write("b.wav", assets::writeWav(2.0, 660, 0.5));
    r.lib.setVolumes(-1, 100);
    const quint32 a = r.lib.sampleLoad(wav);
    ASSERT_NE(a, 0u);
    ASSERT_TRUE(r.lib.samplePlay(a));
    const double one = r.listen(300);
    const quint32 b = r.lib.sampleLoad(wav2);
    ASSERT_TRUE(r.lib.samplePlay(b));
    const double two = r.listen(300);
    EXPECT_GT(one, 1000.0);
    EXPECT_GT(two, one * 1.2);
    EXPECT_TRUE(r.lib.channelIsActive(a) && r.lib.channelIsActive(b));
    r.lib.setVolumes(-1, 0);
    EXPECT_LT(r.listen(300), 1.0);
    r.lib.sampleFree(a);
    r.lib.sampleFree(b);
    r.lib.free();
}

TEST(SdlSound, APiecePlaysOnceAndEnds) {
    Recorded r;
    ASSERT_TRUE(r.lib.init());
    r.lib.start();
    const quint32 music = r.lib.musicLoad(r.write("short.dmm", tune(4, 3))); // 0.24 s
    ASSERT_TRUE(r.lib.musicPlay(music));
    EXPECT_TRUE(r.lib.channelIsActive(music));
    for (int i = 0; i < 40 && r.lib.channelIsActive(music); ++i)
        QThread::msleep(50);
    EXPECT_FALSE(r.lib.channelIsActive(music));
    EXPECT_LT(r.listen(200), 1.0);
    r.lib.free();
}

TEST(SdlSound, OpensAgainAtOnceAfterClosing) {
    // Closing lets the device play out on its own; opening again (after a
    // video gave the sound back) waits for that and then plays.
    Recorded r;
    const QString piece = r.write("a.dmm", tune(64, 6));
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(r.lib.init()) << round;
        r.lib.start();
        const quint32 music = r.lib.musicLoad(piece);
        ASSERT_TRUE(r.lib.musicPlay(music)) << round;
        EXPECT_GT(r.listen(200), 500.0) << round;
        r.lib.free();
    }
}

TEST(SdlSound, BadFilesFailToLoadAndNothingPlays) {
    Recorded r;
    ASSERT_TRUE(r.lib.init());
    QByteArray hugeWav = assets::writeWav(0.1, 440, 0.5);
    hugeWav += QByteArray(17 << 20, '\0'); // past the limit of a sound
    const struct {
        const char* name;
        QByteArray bytes;
        bool music;
    } cases[] = {
        {"text.dmm", "this is not a module", true},
        {"cut.dmm", tune(64, 6).left(600), true},
        {"empty.dmm", "", true},
        {"text.wav", "RIFF but no wave", false},
        {"cut.wav", assets::writeWav(0.5, 440, 0.5).left(30), false},
        {"huge.wav", hugeWav, false},
    };
    for (const auto& c : cases) {
        const QString path = r.write(QString::fromLatin1(c.name), c.bytes);
        const quint32 h = c.music ? r.lib.musicLoad(path) : r.lib.sampleLoad(path);
        EXPECT_EQ(h, 0u) << c.name;
        EXPECT_EQ(r.lib.errorCode(), platform::SoundLibrary::kLoadFailed) << c.name;
    }
    EXPECT_EQ(r.lib.musicLoad(r.dir.file("missing.dmm")), 0u);
    r.lib.free();
}

TEST(SdlSound, AnUnknownDriverIsADeviceThatCannotOpen) {
    Recorded r;
    r.env.set("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_FALSE(r.lib.init());
    EXPECT_EQ(r.lib.errorCode(), platform::SoundLibrary::kDeviceUnavailable);
    // Silent: every load fails.
    EXPECT_EQ(r.lib.sampleLoad(r.write("a.wav", assets::writeWav(0.1, 440, 0.5))), 0u);
    EXPECT_EQ(r.lib.errorCode(), platform::SoundLibrary::kLoadFailed);
}

namespace {

// A disc image of three one-second tracks, each a tone of its own loudness.
QString writeDisc(const TempIssue& dir, const QString& cueName = "disc.cue") {
    QByteArray bin;
    for (int track = 1; track <= 3; ++track)
        for (int i = 0; i < 44100; ++i) {
            const qint16 v = qint16(3000 * track * std::sin(2 * M_PI * 440 * i / 44100.0));
            char s[2];
            qToLittleEndian(v, s);
            bin.append(s, 2).append(s, 2); // left and right
        }
    dir.write("disc.bin", bin);
    dir.write(cueName, "FILE \"disc.bin\" BINARY\r\n"
                       "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                       "  TRACK 02 AUDIO\r\n    INDEX 01 00:01:00\r\n"
                       "  TRACK 03 AUDIO\r\n    INDEX 01 00:02:00\r\n");
    return dir.file(cueName);
}

} // namespace

TEST(SdlSound, ACdImagePlaysItsTracksIntoTheMix) {
    Recorded r;
    const QString cue = writeDisc(r.dir);
    EXPECT_TRUE(r.lib.cdReady(cue));
    r.lib.setCdDevice(cue);
    EXPECT_EQ(r.lib.cdDrive(), cue);
    ASSERT_TRUE(r.lib.init());
    r.lib.start();
    r.lib.setVolumes(100, -1);
    ASSERT_TRUE(r.lib.cdInit());
    EXPECT_FALSE(r.lib.cdPlay(4));
    EXPECT_FALSE(r.lib.cdPlay(0));
    ASSERT_TRUE(r.lib.cdPlay(3));
    EXPECT_TRUE(r.lib.channelIsActive(0));
    const double loud = r.listen(300);
    EXPECT_NEAR(loud, 9000 / std::sqrt(2.0), 900); // the third track's tone
    EXPECT_GT(r.lib.channelPosition(0), 200);
    for (int i = 0; i < 60 && r.lib.channelIsActive(0); ++i)
        QThread::msleep(50);
    EXPECT_FALSE(r.lib.channelIsActive(0)); // a one-second track ends
    ASSERT_TRUE(r.lib.cdPlay(1));
    r.lib.channelStop(0);
    EXPECT_FALSE(r.lib.channelIsActive(0));
    EXPECT_LT(r.listen(200), 1.0);
    // Next pressed again and again, and the disc let go and opened anew
    // between: each track's reader is left to end by itself, and the last
    // track is the one heard.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(r.lib.cdPlay(1 + i % 3));
        if (i % 5 == 4) {
            r.lib.cdFree();
            ASSERT_TRUE(r.lib.cdInit());
        }
    }
    ASSERT_TRUE(r.lib.cdPlay(2));
    EXPECT_NEAR(r.listen(200), 6000 / std::sqrt(2.0), 600); // the second track's tone

    // Opened beside the caller: the answer comes through the caller's loop,
    // and one overtaken by a later opening or by cdFree never comes.
    std::vector<bool> answers;
    r.lib.cdInitThen([&](bool opened) { answers.push_back(opened); });
    r.lib.cdFree();
    r.lib.cdInitThen([&](bool opened) { answers.push_back(opened); });
    EXPECT_TRUE(answers.empty()) << "the drive was opened on the caller's thread";
    for (int i = 0; i < 200 && answers.empty(); ++i) {
        QThread::msleep(20);
        QCoreApplication::processEvents();
    }
    QThread::msleep(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, std::vector<bool>{true});
    ASSERT_TRUE(r.lib.cdPlay(3));
    EXPECT_NEAR(r.listen(300), 9000 / std::sqrt(2.0), 900);
    r.lib.cdFree();
    r.lib.free();
}

TEST(CueSheet, TracksAreNumberedAcrossTheImagesFiles) {
    TempIssue dir;
    const int sector = platform::CueSheet::kSectorBytes;
    dir.write("first file.bin", QByteArray(100 * sector, '\0'));
    dir.write("second.bin", QByteArray(50 * sector + 7, '\0')); // a partial sector is no sector
    dir.write("disc.cue", "REM made by hand\r\n"
                          "FILE \"first file.bin\" BINARY\r\n"
                          "  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
                          "  TRACK 02 AUDIO\r\n    INDEX 00 00:00:30\r\n    INDEX 01 00:00:40\r\n"
                          "file second.bin binary\r\n"
                          "  track 03 audio\r\n    index 01 00:00:00\r\n");
    const auto sheet = platform::CueSheet::read(dir.file("disc.cue"));
    ASSERT_TRUE(sheet);
    const struct {
        int number;
        bool audio;
        long first, last;
    } want[] = {{1, false, 0, 39}, {2, true, 40, 99}, {3, true, 100, 149}};
    ASSERT_EQ(sheet->tracks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sheet->tracks[i].number, want[i].number);
        EXPECT_EQ(sheet->tracks[i].audio, want[i].audio) << i;
        EXPECT_EQ(sheet->tracks[i].first, want[i].first) << i;
        EXPECT_EQ(sheet->tracks[i].last, want[i].last) << i;
    }
    // A track without its INDEX 01, and a time out of range.
    dir.write("noindex.cue", "FILE \"second.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n");
    dir.write("badtime.cue",
              "FILE \"second.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:61:00\r\n");
    EXPECT_FALSE(platform::CueSheet::read(dir.file("noindex.cue")));
    EXPECT_FALSE(platform::CueSheet::read(dir.file("badtime.cue")));
}

TEST(SdlSound, ABrokenImageIsNoDisc) {
    TempIssue dir;
    dir.write("lost.cue", "FILE \"nowhere.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n"
                          "    INDEX 01 00:00:00\r\n");
    dir.write("junk.cue", "not a cue sheet at all");
    platform::SdlSound lib;
    EXPECT_FALSE(lib.cdReady(dir.file("lost.cue")));
    EXPECT_FALSE(lib.cdReady(dir.file("junk.cue")));
    EXPECT_FALSE(lib.cdReady(QString()));
}

namespace {

void le(QByteArray& b, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.append(char(v >> (8 * i)));
}

// A WAV whose header says what the case needs; data holds dataBytes bytes
// but the chunk claims claimed (the same when 0).
QByteArray wave(int tag, int channels, quint32 rate, int bits, qint64 dataBytes,
                quint32 claimed = 0) {
    QByteArray b = "RIFF";
    le(b, quint32(36 + dataBytes), 4);
    b += "WAVEfmt ";
    le(b, 16, 4);
    le(b, quint32(tag), 2);
    le(b, quint32(channels), 2);
    le(b, rate, 4);
    le(b, rate * quint32(channels * bits / 8), 4);
    le(b, quint32(std::max(1, channels * bits / 8)), 2);
    le(b, quint32(bits), 2);
    b += "data";
    le(b, claimed ? claimed : quint32(dataBytes), 4);
    return b + QByteArray(dataBytes, '\0');
}

// A tone encoded by libsndfile, as an editor's tools would write it.
QByteArray encoded(int format, int rate, int channels, double seconds) {
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("zvuk").toLocal8Bit();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.constData(), SFM_WRITE, &info);
    if (!f)
        return {};
    std::vector<float> piece(std::size_t(4096 * channels));
    const auto frames = sf_count_t(seconds * rate);
    for (sf_count_t at = 0; at < frames; at += 4096) {
        const sf_count_t n = std::min<sf_count_t>(4096, frames - at);
        for (sf_count_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                piece[std::size_t(i * channels + c)] =
                    0.3f * float(std::sin(2 * M_PI * 440 * double(at + i) / rate));
        sf_writef_float(f, piece.data(), n);
    }
    sf_close(f);
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A FLAC whose STREAMINFO claims another length (0: unknown).
QByteArray claimingLength(QByteArray flac, quint64 frames) {
    flac[21] = char((flac[21] & 0xF0) | (frames >> 32 & 15));
    for (int i = 0; i < 4; ++i)
        flac[22 + i] = char(frames >> (24 - 8 * i));
    return flac;
}

// Frames of MPEG-1 layer III at 128 kbit/s and 44.1 kHz (417 bytes each).
QByteArray mp3(int frames) {
    QByteArray frame("\xFF\xFB\x90\x00", 4);
    frame += QByteArray(417 - 4, '\0');
    return frame.repeated(frames);
}

} // namespace

TEST(SoundDecoder, DecodesWhatIsThereAndStopsAtTheBoundWhateverTheHeaderSays) {
    constexpr quint64 kBound = 1 << 20;
    constexpr quint64 kOneSecond = 44100 * 4; // in the mix's format
    const QByteArray longFlac = encoded(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, 30);
    // A WAV whose second fmt chunk says something else than its first.
    QByteArray twoFormats = wave(1, 1, 8000, 16, 480000);
    const QByteArray otherFormat = wave(1, 2, 44100, 16, 0).mid(12, 24);
    twoFormats.insert(36, otherFormat);
    twoFormats.replace(4, 4, QByteArray(4, '\x7F'));
    QByteArray ogg = encoded(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 8000, 1, 30);
    // A last page that claims the stream ends after a second.
    const QByteArray lastPage =
        QByteArray("OggS\0\4", 6) + QByteArray("\x40\x1F\0\0\0\0\0\0", 8) + QByteArray(13, '\0');
    const struct {
        const char* what;
        QByteArray bytes;
        qint64 decoded; // bytes of the decoded sound, -1 when it is refused
    } cases[] = {
        {"an event sound", wave(1, 1, 22050, 16, 44100), qint64(kOneSecond)},
        {"FLAC", encoded(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, 1), qint64(kOneSecond)},
        {"Ogg Vorbis", encoded(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2, 1), qint64(kOneSecond)},
        {"MP3", encoded(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1, 1),
         qint64(kOneSecond)},
        {"six channels", encoded(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 6, 1),
         qint64(kOneSecond)},
        {"honestly too long", wave(1, 1, 8000, 16, 480000), -1},
        // The silence that ends decoding is not counted against the bound.
        {"just under the bound", wave(1, 2, 44100, 16, 1040384), 1040384},
        // The decoder stops where the header says; past the bound it could not.
        {"a FLAC claiming a second", claimingLength(longFlac, 8000), qint64(kOneSecond)},
        {"a FLAC of unknown length", claimingLength(longFlac, 0), -1},
        {"an Ogg with a short last page appended", ogg + lastPage, -1},
        {"a WAV with two formats", twoFormats, -1},
        {"8 Hz", wave(1, 1, 8, 8, 16384), -1},
        {"nine channels", wave(1, 9, 22050, 16, 1800), -1},
        {"a module with MPEG frames inside", QByteArray("Kroky") + QByteArray(1000, '\0') + mp3(1),
         -1},
        {"no sound at all", QByteArray("plain text, not a sound"), -1},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        const platform::DecodedSound d = platform::decodeSound(c.bytes, kBound);
        // Never much past the bound: decoding goes piece by piece.
        EXPECT_LE(d.decodedBytes, kBound + (200 << 10)) << c.what;
        ASSERT_EQ(d.pcm.has_value(), c.decoded >= 0) << c.what;
        if (d.pcm) {
            EXPECT_EQ(d.pcm->size(), c.decoded) << c.what;
        }
    }
}

TEST(SdlSound, ASoundThatWouldDecodeTooLargeIsSilentLikeAMissingOne) {
    Recorded r;
    ASSERT_TRUE(r.lib.init());
    const QString hostile = r.write("pozor.wav", wave(1, 1, 8, 8, 16384));
    EXPECT_EQ(r.lib.sampleLoad(hostile), 0u);
    EXPECT_EQ(r.lib.errorCode(), platform::SoundLibrary::kLoadFailed);
    EXPECT_FALSE(platform::SdlSound::decodesAsSound(hostile));
    const QString fine = r.write("klik.wav", wave(1, 1, 22050, 16, 4410));
    EXPECT_NE(r.lib.sampleLoad(fine), 0u);
    EXPECT_TRUE(platform::SdlSound::decodesAsSound(fine));
}

// The reader has the sound library from its module, loaded and opened beside
// the start; without the module it has a device that cannot be opened, which
// the audio engine reports as it reports any.
TEST(LazySound, TheModuleOrADeviceThatCannotOpen) {
    const struct {
        const char* name;
        QString module;
        bool preload;
        bool works;
    } cases[] = {
        {"module, opened beside the start", VELLORA_SOUND_MODULE_FILE, true, true},
        {"module, loaded on first use", VELLORA_SOUND_MODULE_FILE, false, true},
        {"no module", QStringLiteral("/nonexistent/vellora-sound.so"), true, false},
        {"no module, first use", QStringLiteral("/nonexistent/vellora-sound.so"), false, false},
    };
    for (const auto& c : cases) {
        Recorded r;
        const QString piece = r.write("Hudba_1.dmm", tune(64, 6));
        platform::LazySound lib(QString(), c.module);
        if (c.preload)
            lib.preload();
        // The editors' check asks without the device open.
        EXPECT_EQ(lib.decodes(piece, true), c.works) << c.name;
        EXPECT_EQ(lib.init(), c.works) << c.name;
        if (!c.works) {
            EXPECT_EQ(lib.errorCode(), platform::SoundLibrary::kDeviceUnavailable) << c.name;
            EXPECT_EQ(lib.musicLoad(piece), 0u) << c.name;
            EXPECT_EQ(lib.errorCode(), platform::SoundLibrary::kLoadFailed) << c.name;
            continue;
        }
        lib.start();
        const quint32 music = lib.musicLoad(piece);
        ASSERT_NE(music, 0u) << c.name;
        ASSERT_TRUE(lib.musicPlay(music)) << c.name;
        EXPECT_GT(r.listen(200), 500.0) << c.name;
        lib.free();
    }
}
