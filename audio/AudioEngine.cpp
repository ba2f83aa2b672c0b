// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/AudioEngine.h"

#include "config/Numbers.h"
#include "config/Paths.h"
#include "config/ScreenDefs.h"
#include "config/Text.h"
#include "platform/GuiWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <numeric>
#include <unordered_set>
#include <utility>

namespace vellora::audio {

AudioEngine::AudioEngine(config::IssueConfig& issue, platform::SoundLibrary& library,
                         platform::Dialogs& dialogs, platform::Random& random, CDAudio& cd)
    : issue_(issue), lib_(library), dialogs_(dialogs), random_(random), cd_(cd) {
    // Once a second the timer checks whether the piece has ended and starts the next.
    Tmr_Music.setInterval(1000);
    Tmr_Music.callOnTimeout(platform::outsideGuiWait(&Tmr_Music, [this] { Tmr_MusicTimer(); }));
}

void AudioEngine::startLibrary() {
    lib_.start();
    lib_.setVolumes(kStartMusicVolume, kStartSoundVolume);
}

bool AudioEngine::Bass_Inicializace() {
    // Cleared first so that only this attempt's dialog answer decides. A failed start still
    // returns true unless the reader chose Cancel to end.
    endRequested_ = false;
    if (!lib_.init()) {
        BassError(QStringLiteral("Can't initialize digital sound system"));
        return !endRequested_;
    }
    startLibrary();
    return true;
}

void AudioEngine::BassError(const QString& message) {
    using platform::SoundLibrary;
    // The message text together with the library's error code picks the case. A load failure frees
    // the handle it left, only an unavailable device asks the reader, and any other pair passes in
    // silence.
    if (message == u"Can't load music" && lib_.errorCode() == SoundLibrary::kLoadFailed) {
        Tmr_Music.stop();
        lib_.musicFree(MusicHandle);
    } else if (message == u"Can't load sample" && lib_.errorCode() == SoundLibrary::kLoadFailed) {
        lib_.sampleFree(SampleHandle);
    } else if (message == u"Can't initialize digital sound system" &&
               lib_.errorCode() == SoundLibrary::kDeviceUnavailable) {
        const auto answer = dialogs_.messageBox(
            QStringLiteral("Při pokusu o vytvoření digitálního zvukového systému nastala chyba. "
                           "Patrně již máte spuštěný nějaký hudební program nebo vůbec "
                           "nevlastníte zvukovou kartu.\r\n\r\n"
                           "Diskmag se nyní spustí bez podpory zvuku. Chcete-li slyšet v "
                           "diskmagu zvuk, klikněte na tlačítko Storno, vypněte hudební program "
                           "nebo řádně nainstalujte zvukovou kartu a poté spusťte diskmag znova."),
            QStringLiteral("Nemožná inicializace zvukového systému"), platform::MsgIcon::Error,
            platform::MsgButtons::OkCancel);
        // Cancel makes Bass_Inicializace answer false, so the program ends instead of going on
        // without sound.
        if (answer == platform::MsgAnswer::Cancel)
            endRequested_ = true;
    }
}

bool AudioEngine::IsMusicPlaying() {
    return lib_.channelIsActive(MusicHandle);
}

void AudioEngine::StopMusic() {
    // Between two pieces the timer would start the next one: it stops too.
    Tmr_Music.stop();
    if (IsMusicPlaying())
        lib_.channelStop(MusicHandle);
}

void AudioEngine::GetVolumes(int& music, int& sound) {
    lib_.getVolumes(music, sound);
}

void AudioEngine::SetVolumes(int music, int sound) {
    lib_.setVolumes(music, sound);
}

void AudioEngine::ShutdownAudio() {
    // Everything below runs only while music plays; otherwise the library is left as it is.
    if (!IsMusicPlaying())
        return;
    Tmr_Music.stop();
    lib_.channelStop(MusicHandle);
    cd_.Stop_CD();
    lib_.stop();
    lib_.free();
}

quint32 AudioEngine::ReleaseAudioForVideo() {
    // The volumes are read before the library stops, so that RestoreAudioAfterVideo can set them
    // again.
    lib_.getVolumes(volumesBeforeVideo_.first, volumesBeforeVideo_.second);
    if (IsMusicPlaying()) {
        Tmr_Music.stop();
        lib_.channelStop(MusicHandle);
        lib_.stop();
        lib_.free();
    }
    const quint32 saved = MusicHandle;
    lib_.stop();
    cd_.Stop_CD();
    return saved;
}

void AudioEngine::RestoreAudioAfterVideo(quint32 savedMusic) {
    // A music channel that is still active means the sound was never taken away. A library that
    // will not start again leaves the reader silent.
    if (lib_.channelIsActive(savedMusic))
        return;
    if (!lib_.init())
        return;
    // Back at the volumes the reader had chosen, not those of a fresh start.
    lib_.start();
    lib_.setVolumes(volumesBeforeVideo_.first, volumesBeforeVideo_.second);
    Hrat_Midi();
    cd_.Hrat_CD(true);
}

QString AudioEngine::musicFile(int n) const {
    return issue_.dataFile(QStringLiteral("Sounds"), config::musicPieceName(n));
}

bool AudioEngine::musicExists(int n) const {
    return config::fileExists(musicFile(n));
}

// Uniform among the pieces that exist and differ from the last one, like
// drawing until one fits; but every number is drawn at most once, so a draw
// that cannot succeed ends. Then the only piece there is plays again, or
// nothing does. The Sounds folder is read once a choice, so any count costs
// what the folder holds.
int AudioEngine::randomPiece() {
    const auto count =
        config::strToInt(issue_.ini(QStringLiteral("Main"), QStringLiteral("skladeb")));
    // A missing or non-numeric count, or one under 1, means no piece.
    if (!count || *count < 1)
        return 0;
    int n = *count;
    n = std::min(n, 100000); // an issue's count, not a reason to stall
    std::unordered_set<int> present;
    // The names only: a piece still coming out of the data pack counts, and
    // is waited for once it is chosen.
    for (const QString& file : issue_.dataNames(QStringLiteral("Sounds"))) {
        const QString name = config::asciiUpper(file);
        bool ok = false;
        // The number sits between the six-letter prefix and the four-letter extension:
        // "HUDBA_12.DMM" has 12 letters, so mid(6, 2) gives "12". Rebuilding the name then rejects
        // "HUDBA_012.DMM" and "HUDBA_+12.DMM".
        const int number = name.startsWith(u"HUDBA_") && name.endsWith(u".DMM")
                               ? name.mid(6, name.size() - 10).toInt(&ok)
                               : 0;
        // The name the reader would look up: no sign, no leading zero.
        if (ok && number >= 1 && number <= n && name == QStringLiteral("HUDBA_%1.DMM").arg(number))
            present.insert(number);
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    // A Fisher–Yates shuffle of 1..n using random_.below, so each number comes up exactly once in
    // a random order.
    for (int i = n - 1; i > 0; --i)
        std::swap(order[static_cast<std::size_t>(i)],
                  order[static_cast<std::size_t>(random_.below(i + 1))]);
    // The first present piece that is not the last one wins. With order 2, 1, 3, pieces 2 and 3
    // present and last 2, piece 3 plays.
    for (int candidate : order)
        if (candidate != LastMusicNumber && present.count(candidate))
            return candidate;
    if (present.count(LastMusicNumber))
        return LastMusicNumber;
    return 0;
}

int AudioEngine::nextInSequence() {
    const int last = LastMusicNumber;
    // With nothing played yet, the first existing piece from 1 to 99 plays.
    if (last == 0) {
        for (int n = 1; n <= 99; ++n)
            if (musicExists(n))
                return n;
        return 0;
    }
    // The search goes up from the piece after the last one to 99, trying at least one number even
    // when last is 99 or more. It then goes from 0 back up to last, so last 5 with pieces 2 and 5
    // finds 2. The result -1 means not even the last piece exists.
    for (int n = last + 1;; ++n) {
        if (musicExists(n))
            return n;
        if (n >= 99)
            break;
    }
    for (int n = 0; n <= last; ++n)
        if (musicExists(n))
            return n;
    return -1;
}

void AudioEngine::Hrat_Midi() {
    if (issue_.ReadSRD(QStringLiteral("PlayMusic"), QStringLiteral("1")) != u"1" ||
        issue_.ReadSRD(QStringLiteral("Music"), QStringLiteral("MIDI")) != u"MIDI")
        return;
    if (issue_.ReadSRD(QStringLiteral("PlayRandom"), QStringLiteral("1")) == u"1") {
        // A piece that firstMusicFile drew is played once and then cleared, so the start plays the
        // piece it prepared and later pieces are drawn afresh.
        const int n = drawn_ ? std::exchange(drawn_, 0) : randomPiece();
        if (n == 0)
            return;
        LastMusicNumber = n;
        PlayMusicFile(musicFile(n));
        return;
    }
    const int n = nextInSequence();
    if (n == 0 && LastMusicNumber == 0)
        return;
    if (n < 0) {
        LastMusicNumber += 1;
        return;
    }
    LastMusicNumber = n;
    PlayMusicFile(musicFile(n));
}

QString AudioEngine::firstMusicFile() {
    if (issue_.ReadSRD(QStringLiteral("PlayMusic"), QStringLiteral("1")) != u"1" ||
        issue_.ReadSRD(QStringLiteral("Music"), QStringLiteral("MIDI")) != u"MIDI")
        return {};
    // In sequence, the start always names piece 1, whether or not it exists.
    if (issue_.ReadSRD(QStringLiteral("PlayRandom"), QStringLiteral("1")) != u"1")
        return QStringLiteral("Sounds/") + config::musicPieceName(1);
    drawn_ = randomPiece();
    return drawn_ ? QStringLiteral("Sounds/") + config::musicPieceName(drawn_) : QString();
}

void AudioEngine::PlayMusicFile(const QString& path) {
    // Nothing replaces a piece that is still playing, and a missing file plays nothing.
    if (IsMusicPlaying() || !config::fileExists(path))
        return;
    // The previous piece's handle is let go before the new one takes MusicHandle.
    if (MusicHandle != 0)
        lib_.musicFree(MusicHandle);
    MusicHandle = lib_.musicLoad(path);
    if (MusicHandle == 0) {
        BassError(QStringLiteral("Can't load music"));
        return;
    }
    // The timer runs only while a piece plays, which keeps the chain going from one piece to the
    // next.
    if (lib_.musicPlay(MusicHandle))
        Tmr_Music.start();
    else
        BassError(QStringLiteral("Can't play music"));
}

void AudioEngine::Tmr_MusicTimer() {
    if (IsMusicPlaying())
        return;
    // The timer is stopped before the next piece is chosen. PlayMusicFile starts it again only
    // when a piece plays, so with no piece left the chain ends.
    Tmr_Music.stop();
    Hrat_Midi();
}

// Event sounds play to their end; the finished ones are let go here, so a
// long evening of clicks keeps no sounds loaded.
void AudioEngine::releaseFinishedEventSounds() {
    // Handles whose channel still plays stay in the list; the others are freed and dropped.
    std::erase_if(eventSounds_, [this](quint32 h) {
        if (lib_.channelIsActive(h))
            return false;
        lib_.sampleFree(h);
        return true;
    });
}

void AudioEngine::Hrat_Wav(const QString& name, bool keep) {
    if (issue_.ReadSRD(QStringLiteral("PlayWav"), QStringLiteral("1")) != u"1")
        return;
    releaseFinishedEventSounds();
    // A sound still on its way from the data pack is not waited for: the
    // click or the pointer's move goes on in silence.
    const QString path = issue_.dataFileIfOut(QStringLiteral("Sounds"), config::wavFileName(name));
    if (path.isEmpty() || !config::fileExists(path))
        return;
    SampleHandle = lib_.sampleLoad(path);
    if (SampleHandle != 0) {
        // An article sound (keep false) cuts off and frees the article sound before it. Event
        // sounds (keep true) overlap and wait in eventSounds_ until they finish.
        if (!keep && ArticleSoundHandle != 0) {
            lib_.channelStop(ArticleSoundHandle);
            lib_.sampleFree(ArticleSoundHandle);
        }
        if (!lib_.samplePlay(SampleHandle))
            BassError(QStringLiteral("Can't play sample"));
        if (keep)
            eventSounds_.push_back(SampleHandle);
    } else {
        BassError(QStringLiteral("Can't load sample"));
    }
    // Even a failed load stores its 0 here, so the next article sound has nothing to stop.
    if (!keep)
        ArticleSoundHandle = SampleHandle;
}

void AudioEngine::StartSound(const QString& name, const QString& article, bool allowed) {
    if (!allowed)
        return;
    // Rubrics match the article's file name without regard to case. The first visit plays the
    // #SOUND; later visits play againSound, where DMSAME repeats the same sound and empty plays
    // nothing. An article in no rubric plays its sound every time.
    const std::vector<config::RubricDef> rubrics = config::readRubrics(issue_);
    for (std::size_t r = 0; r < rubrics.size(); ++r) {
        if (rubrics[r].article.compare(article, Qt::CaseInsensitive) != 0)
            continue;
        if (!RubricSoundPlayed[r]) {
            Hrat_Wav(name, false);
            RubricSoundPlayed[r] = true;
            return;
        }
        const QString again = rubrics[r].againSound;
        if (again.isEmpty())
            return;
        Hrat_Wav(config::asciiUpper(again) == u"DMSAME" ? name : again, false);
        return;
    }
    Hrat_Wav(name, false);
}

void AudioEngine::ShowOption() {
    int music = 0, sound = 0;
    GetVolumes(music, sound);
    if (options_) {
        // The track bars run opposite to volume: sound 50 and music 30 put them at 50 and 70.
        options_->setPositions(100 - sound, 100 - music);
        options_->showModal();
    }
    // The settings are read again below, after the dialog's pending events are handled.
    QCoreApplication::processEvents();

    // Music switched off silences both sources.
    if (issue_.ReadSRD(QStringLiteral("PlayMusic"), QStringLiteral("1")) != u"1") {
        StopMusic();
        cd_.Stop_CD();
        return;
    }
    if (issue_.ReadSRD(QStringLiteral("Music"), QStringLiteral("MIDI")) == u"MIDI" &&
        !IsMusicPlaying()) {
        cd_.Stop_CD();
        Hrat_Midi();
    }
    if (issue_.ReadSRD(QStringLiteral("Music"), QStringLiteral("MIDI")) != u"CD")
        return;
    // With the CD as the source, the MIDI piece stops. The loop then asks again until a drive with
    // a ready disc plays or the reader chooses anything but Retry.
    StopMusic();
    for (;;) {
        const QString drive = cd_.GetCDROM();
        if (!drive.isEmpty() && cd_.DiskReady(drive)) {
            cd_.Hrat_CD(true);
            return;
        }
        if (dialogs_.messageBox(
                QStringLiteral(
                    "Ve vašem počítači není nainstalován CD-ROM nebo v něm není AudioCD"),
                QString(), platform::MsgIcon::Warning,
                platform::MsgButtons::RetryIgnore) != platform::MsgAnswer::Retry)
            return;
    }
}

} // namespace vellora::audio
