// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <atomic>

#include "audio/Sound.h"
#include "comm/Comm.h"
#include "config/IssueConfig.h"
#include "platform/Dialogs.h"
#include "platform/Mail.h"
#include "platform/System.h"
#include "screen/CursorTable.h"

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QThread;

namespace vellora::comm {

// What the windows need of the reader around them.
struct CommContext {
    config::IssueConfig& issue;
    audio::Sound& sound;
    platform::Dialogs& dialogs;
    screen::CursorTable& cursors;
};

// "Vellora E-mailer": a message to the editors over SMTP.
class TFrm_Email : public QDialog {
    Q_OBJECT
public:
    TFrm_Email(CommContext context, platform::Mailer& mailer, platform::Network& network,
               platform::UserInfo& user, QString smtpHost, int smtpPort, bool requireTls = false,
               QWidget* parent = nullptr);

    ~TFrm_Email() override;

    void FormShow();
    // Checks the fields and starts the send on a thread of its own; the
    // outcome comes back to the window when the server has answered.
    void Btn_SendClick();
    void Btn_ClearClick();
    void Btn_StornoClick();
    QString status() const;
    bool sending() const { return worker_ != nullptr; }

    QLineEdit* Txt_Name;
    QLineEdit* Txt_Email;
    QLineEdit* Txt_Subject;
    QPlainTextEdit* Memo1;
    QPushButton* Btn_Send;
    QPushButton* Btn_Clear;
    QPushButton* Btn_Storno;
    QStatusBar* StatusBar1;

signals:
    // A send has ended and its outcome has been shown.
    void sendFinished();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setStatus(const QString& text);
    void play(const char* key);
    void fail(const QString& title, const QString& text, platform::MsgIcon icon, QWidget* focus);
    void sendFailed();
    void finishSend(platform::Mailer::Result result);

    CommContext c_;
    platform::Mailer& mailer_;
    platform::Network& network_;
    platform::UserInfo& user_;
    QString host_;
    int port_;
    bool requireTls_;
    QLabel* statusText_;
    QThread* worker_ = nullptr;
    std::atomic<bool> cancelled_{false};
};

// The modem component: dials a number with one AT line and hangs up with
// another; it never reads an answer.
class TDialer {
public:
    enum TComPort { dpCOM1, dpCOM2, dpCOM3, dpCOM4 };
    enum TMethod { dmTone, dmPulse };

    TDialer(platform::SerialPort& port, platform::Dialogs& dialogs, std::array<QString, 4> devices);

    void DialNumber();
    void HangUp();

    TComPort ComPort = dpCOM1;
    bool Confirm = false;
    TMethod Method = dmTone;
    QString NumberToDial;
    bool OffHook = false;

private:
    platform::SerialPort& port_;
    platform::Dialogs& dialogs_;
    std::array<QString, 4> devices_;
};

// "Vellora Phone": keypad, phone book, port and dialling method.
class TFrmTel : public QDialog {
    Q_OBJECT
public:
    TFrmTel(CommContext context, platform::SerialPort& port, std::array<QString, 4> devices,
            QWidget* parent = nullptr);

    void FormShow();
    void FormClose();
    void Btn_1Click(const QString& key);
    void Btn_ResetClick();
    void Btn_DialClick();
    void PridejTlacitka();
    void TlacitkoKlik(const QString& buttonName);
    void NastavCislo(const QString& number, const QString& prefix, const QString& city);

    QLineEdit* Txt_Tel;
    QPushButton* Btn_Dial;
    QPushButton* Btn_Reset;
    QGroupBox* GroupBox1;
    QComboBox* Cb_Port;
    QRadioButton* Rb_T;
    QRadioButton* Rb_P;
    TDialer Dialer1;

    // Every way of closing the window (its close button, Esc) ends here.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void play(const char* key);
    CommContext c_;
};

// The two windows as the navigation screen opens them.
class CommWindows : public Comm {
public:
    CommWindows(TFrm_Email& email, TFrmTel& phone) : email_(email), phone_(phone) {}
    void showEmailWindow() override;
    void showTelephoneWindow() override;

private:
    TFrm_Email& email_;
    TFrmTel& phone_;
};

} // namespace vellora::comm
