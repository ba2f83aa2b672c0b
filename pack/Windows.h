// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "audio/Sound.h"
#include "config/IssueConfig.h"
#include "pack/Unpacker.h"
#include "screen/CursorTable.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vellora::pack {

// The progress window of an installation: one line a step, a check mark on
// each entry done.
class TFrmDekom : public QDialog, public ProgressList {
    Q_OBJECT
public:
    explicit TFrmDekom(QWidget* parent = nullptr);
    void addLine(const QString& text) override;
    void replaceLast(const QString& text, bool checked) override;
    void appendToLast(const QString& text) override;
    void closeWindow() override { hide(); }

    QListWidget* Lst_File;
};

// "Dekomprimace souboru": an archive of the issue, a folder of the reader's,
// and the button that unpacks the one into the other.
class TFrmCopy : public QDialog, public ArchiveDialog {
    Q_OBJECT
public:
    TFrmCopy(Unpacker& unpacker, TFrmDekom& progress, config::IssueConfig& issue,
             audio::Sound& sound, platform::Dialogs& dialogs, screen::CursorTable& cursors,
             QWidget* parent = nullptr);

    void open(const QString& source, const QString& folder) override;
    void showAgain() override { show(); }

    void FormCreate();
    // Shows the folder in the folder list, and the target follows.
    void setFolder(const QString& folder);
    void Lst_DirChange();
    void Btn_SelRARClick();
    void Cmd_OKClick();
    void Cmd_StornoClick();

    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
    QLineEdit* Txt_Source;
    QPushButton* Btn_SelRAR;
    QLineEdit* Txt_Target;
    QComboBox* Cb_Drv;
    QListWidget* Lst_Dir;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Storno;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void play(const char* key);

    Unpacker& unpacker_;
    TFrmDekom& progress_;
    config::IssueConfig& issue_;
    audio::Sound& sound_;
    platform::Dialogs& dialogs_;
    screen::CursorTable& cursors_;
    QString folder_;
};

} // namespace vellora::pack
