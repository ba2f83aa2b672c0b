// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

namespace vellora::audio {

// The reader's sound: the sound library's start and end, background music,
// event sounds and the hand-over of the sound device to a video. Failures
// are the sound layer's own affair: callers never see them.
class Sound {
public:
    virtual ~Sound() = default;
    // Starts the sound library; false when the reader chose to end the
    // program rather than go on without sound.
    virtual bool Bass_Inicializace() = 0;
    // An event or article sound by its name in "Sounds" (no extension);
    // keep holds it loaded for the next time.
    virtual void Hrat_Wav(const QString& name, bool keep) = 0;
    // An event's sound, as the issue names it (IssueConfig::eventSound);
    // an event the issue gives no sound plays nothing.
    void playEvent(const QString& name) {
        if (!name.isEmpty())
            Hrat_Wav(name, true);
    }
    // The markup's #SOUND while the article is laid out: name is the sound,
    // article the article's file name, allowed false when the reader went
    // back to it with the right button.
    virtual void StartSound(const QString& name, const QString& article, bool allowed) = 0;
    // The next music piece, as the reader's settings choose it.
    virtual void Hrat_Midi() = 0;
    virtual bool IsMusicPlaying() = 0;
    virtual void StopMusic() = 0;
    // Volumes from 0 to 100; -1 leaves one as it is.
    virtual void GetVolumes(int& music, int& sound) = 0;
    virtual void SetVolumes(int music, int sound) = 0;
    virtual void ShutdownAudio() = 0;
    // Frees the sound device for a video's own sound track and answers what
    // RestoreAudioAfterVideo needs to start the music again.
    virtual quint32 ReleaseAudioForVideo() = 0;
    virtual void RestoreAudioAfterVideo(quint32 savedMusic) = 0;
    // The options dialog (sound switches, music source, volumes).
    virtual void ShowOption() = 0;
};

// No sound at all: what the reader runs on until a sound backend is wired.
class NullSound : public Sound {
public:
    bool Bass_Inicializace() override { return true; }
    void Hrat_Wav(const QString&, bool) override {}
    void StartSound(const QString&, const QString&, bool) override {}
    void Hrat_Midi() override {}
    bool IsMusicPlaying() override { return false; }
    void StopMusic() override {}
    void GetVolumes(int& music, int& sound) override { music = sound = 0; }
    void SetVolumes(int, int) override {}
    void ShutdownAudio() override {}
    quint32 ReleaseAudioForVideo() override { return 0; }
    void RestoreAudioAfterVideo(quint32) override {}
    void ShowOption() override {}
};

// The audio CD as a music source, and its player window.
class CDAudio {
public:
    virtual ~CDAudio() = default;
    // The player window's creation: starts the CD when it is the chosen
    // music source.
    virtual void StartCD() = 0;
    virtual void Hrat_CD(bool fromStart) = 0;
    virtual void Stop_CD() = 0;
    virtual void ShowCDPlayer() = 0;
    // The CD-ROM drive, empty when there is none, and whether it holds a disc.
    virtual QString GetCDROM() = 0;
    virtual bool DiskReady(const QString& drive) = 0;
};

inline Sound& nullSound() {
    static NullSound none;
    return none;
}

class NullCDAudio : public CDAudio {
public:
    void StartCD() override {}
    void Hrat_CD(bool) override {}
    void Stop_CD() override {}
    void ShowCDPlayer() override {}
    QString GetCDROM() override { return {}; }
    bool DiskReady(const QString&) override { return false; }
};

inline CDAudio& nullCDAudio() {
    static NullCDAudio none;
    return none;
}

} // namespace vellora::audio
