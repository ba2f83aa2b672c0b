// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "audio/AudioEngine.h"
#include "screen/CursorTable.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace vellora::audio {

// The options dialog: the sound and music switches, the music source and
// order, stored when OK is pressed, and the two volumes, which act at once.
class TFrmOption : public QDialog, public OptionsWindow {
    Q_OBJECT
public:
    TFrmOption(config::IssueConfig& issue, Sound& sound, screen::CursorTable& cursors,
               QWidget* parent = nullptr);

    void setPositions(int soundPosition, int musicPosition) override;
    void showModal() override;

    void FormShow();
    void Ch_musicClick();
    void Tb_SoundChange();
    void Tb_MusicChange();
    void Cmd_OKClick();
    void Cmd_StornoClick();

    QGroupBox* GroupBox1;
    QCheckBox* Ch_wav;
    QCheckBox* Ch_music;
    QRadioButton* Rb_Midi;
    QRadioButton* Rb_Cd;
    QCheckBox* Ch_Nahoda;
    QLabel* Lbl_Sound;
    QSlider* Tb_Sound;
    QLabel* Lbl_Music;
    QSlider* Tb_Music;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Storno;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    config::IssueConfig& issue_;
    Sound& sound_;
    screen::CursorTable& cursors_;
};

} // namespace vellora::audio
