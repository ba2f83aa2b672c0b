// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "audio/Sound.h"
#include "config/IssueConfig.h"
#include "platform/Dialogs.h"
#include "platform/SoundLibrary.h"
#include "platform/System.h"

#include <QTimer>
#include <array>
#include <vector>

namespace vellora::audio {

constexpr int kStartMusicVolume = 30;
constexpr int kStartSoundVolume = 50;

// The options dialog as ShowOption drives it.
class OptionsWindow {
public:
    virtual ~OptionsWindow() = default;
    // Step 1: the track bars' positions (100 - volume).
    virtual void setPositions(int soundPosition, int musicPosition) = 0;
    // Step 2: shown modally until OK, Storno or the close button.
    virtual void showModal() = 0;
};

// The audio engine over the sound library: start and end, the music chain,
// event and article sounds, and the options flow. Library failures end in
// BassError; only a device that cannot be opened is ever shown.
class AudioEngine : public Sound {
public:
    AudioEngine(config::IssueConfig& issue, platform::SoundLibrary& library,
                platform::Dialogs& dialogs, platform::Random& random, CDAudio& cd);

    void setOptionsWindow(OptionsWindow* window) { options_ = window; }

    bool Bass_Inicializace() override;
    void Hrat_Wav(const QString& name, bool keep) override;
    void StartSound(const QString& name, const QString& article, bool allowed) override;
    void Hrat_Midi() override;
    bool IsMusicPlaying() override;
    void StopMusic() override;
    void GetVolumes(int& music, int& sound) override;
    void SetVolumes(int music, int sound) override;
    void ShutdownAudio() override;
    quint32 ReleaseAudioForVideo() override;
    void RestoreAudioAfterVideo(quint32 savedMusic) override;
    void ShowOption() override;

    // The music piece the start plays (below the issue's data folder, e.g.
    // "Sounds/Hudba_3.dmm"), drawn now when the pieces play at random, so
    // that the start can have it ready; empty for none.
    QString firstMusicFile();

    void BassError(const QString& message);
    void PlayMusicFile(const QString& path);
    void Tmr_MusicTimer();

    quint32 MusicHandle = 0;
    quint32 SampleHandle = 0;
    quint32 ArticleSoundHandle = 0;
    QTimer Tmr_Music;
    int LastMusicNumber = 0;
    // A rubric's article has played its #SOUND once (rubric n at n - 1).
    std::array<bool, 30> RubricSoundPlayed{};

private:
    QString musicFile(int n) const;
    bool musicExists(int n) const;
    int randomPiece();
    int nextInSequence();
    void startLibrary();
    int drawn_ = 0; // the random piece firstMusicFile drew
    void releaseFinishedEventSounds();

    config::IssueConfig& issue_;
    platform::SoundLibrary& lib_;
    platform::Dialogs& dialogs_;
    platform::Random& random_;
    CDAudio& cd_;
    OptionsWindow* options_ = nullptr;
    bool endRequested_ = false;
    std::pair<int, int> volumesBeforeVideo_{kStartMusicVolume, kStartSoundVolume};
    std::vector<quint32> eventSounds_;
};

} // namespace vellora::audio
