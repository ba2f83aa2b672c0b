// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "audio/Sound.h"
#include "config/IssueConfig.h"
#include "platform/Dialogs.h"
#include "platform/SoundLibrary.h"
#include "platform/System.h"
#include "screen/CursorTable.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QToolButton;

namespace vellora::audio {

// "Vellora CD": the audio CD as the music source, one track after another,
// and the small window that shows the track and time with Play, Stop and
// Next. The CD plays whether the window shows or not.
class TFrmCD : public QDialog, public CDAudio {
    Q_OBJECT
public:
    enum class Button { Play, Stop, Next };

    TFrmCD(config::IssueConfig& issue, platform::SoundLibrary& library, platform::Dialogs& dialogs,
           platform::Random& random, screen::CursorTable& cursors, QWidget* parent = nullptr);

    // CDAudio.
    void StartCD() override { FormCreate(); }
    void Hrat_CD(bool restart) override;
    void Stop_CD() override;
    void ShowCDPlayer() override;
    QString GetCDROM() override { return lib_.cdDrive(); }
    bool DiskReady(const QString& drive) override { return lib_.cdReady(drive); }

    void FormCreate();
    void Tmr_CDPlayTimer();
    void Mci_CDClick(Button button);
    QString label() const;

    int CDTrack = 0;
    QTimer Tmr_CDPlay;
    QLabel* Lbl_Track;

private:
    bool play(int track);
    // Plays a track of the disc just opened.
    void playFromDisc();
    void showError();

    config::IssueConfig& issue_;
    platform::SoundLibrary& lib_;
    platform::Dialogs& dialogs_;
    platform::Random& random_;
    screen::CursorTable& cursors_;
};

} // namespace vellora::audio
