// SPDX-License-Identifier: GPL-2.0-or-later
#include "comm/Windows.h"

#include "comm/Mail.h"
#include "screen/Cursors.h"
#include "screen/Modal.h"
#include "platform/GuiWait.h"

#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QUuid>

namespace vellora::comm {

using screen::placed;

namespace {

// Shared by the e-mail and phone windows: a tool window that stays on top, with only a title and a
// close button.
constexpr Qt::WindowFlags kToolWindow = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;

// The pixel size scales with the interface, so 13 at a scale of 1.5 is 19.5, which qRound makes
// 20.
QFont arial(bool bold, bool italic) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(qRound(13 * platform::interfaceScale()));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace

// ---------------------------------------------------------------- e-mail

TFrm_Email::TFrm_Email(CommContext context, platform::Mailer& mailer, platform::Network& network,
                       platform::UserInfo& user, QString smtpHost, int smtpPort, bool requireTls,
                       QWidget* parent)
    : QDialog(parent, kToolWindow), c_(context), mailer_(mailer), network_(network), user_(user),
      host_(std::move(smtpHost)), port_(smtpPort), requireTls_(requireTls) {
    setObjectName(QStringLiteral("Frm_Email"));
    setWindowTitle(QStringLiteral("Vellora E-mailer"));
    screen::classicWindow(this, 305, 325);
    // Each label's top matches its field's top (8, 32, 56), so label i sits on the row of
    // fields[i]. The text goes through fromUtf8 because it holds non-ASCII letters.
    const struct {
        const char* text;
        int top, width;
    } labels[] = {{"Vaše jméno:", 8, 76}, {"Váš e-mail:", 32, 68}, {"Předmět:", 56, 55}};
    Txt_Name = placed(new QLineEdit(this), 96, 8, 201, 21);
    Txt_Email = placed(new QLineEdit(this), 96, 32, 201, 21);
    Txt_Subject = placed(new QLineEdit(this), 96, 56, 201, 21);
    // Each label names its field for a screen reader.
    QLineEdit* const fields[] = {Txt_Name, Txt_Email, Txt_Subject};
    for (int i = 0; i < 3; ++i) {
        auto* label = placed(new QLabel(QString::fromUtf8(labels[i].text), this), 8, labels[i].top,
                             labels[i].width, 16);
        label->setFont(arial(true, true));
        label->setBuddy(fields[i]);
    }
    Memo1 = placed(new QPlainTextEdit(this), 8, 88, 289, 177);
    Memo1->setAccessibleName(QStringLiteral("Text zprávy"));
    Memo1->setFont(arial(false, false));
    Btn_Send = placed(new QPushButton(QStringLiteral("&Poslat e-mail"), this), 8, 272, 89, 25);
    screen::standardIconOnShow(Btn_Send, QStyle::SP_DialogApplyButton);
    Btn_Clear = placed(new QPushButton(QStringLiteral("&Vymazat"), this), 108, 272, 89, 25);
    screen::standardIconOnShow(Btn_Clear, QStyle::SP_BrowserReload);
    Btn_Storno = placed(new QPushButton(QStringLiteral("&Storno"), this), 208, 272, 89, 25);
    screen::standardIconOnShow(Btn_Storno, QStyle::SP_DialogCancelButton);
    // Return belongs to the text: the window has no default button.
    for (QPushButton* b : {Btn_Send, Btn_Clear, Btn_Storno}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        // Icons grow with the interface scale, just as the fixed coordinates do.
        b->setIconSize(b->iconSize() * platform::interfaceScale());
    }
    // A stretched label holds the text, and status and setStatus read and write that label, not
    // the bar's own temporary message.
    StatusBar1 = placed(new QStatusBar(this), 0, 304, 305, 21);
    StatusBar1->setSizeGripEnabled(false);
    statusText_ = new QLabel(StatusBar1);
    StatusBar1->addWidget(statusText_, 1);
    setStatus(QStringLiteral("Nemáte-li e-mailovou schránku, nemusíte zadávat e-mail"));
    // The filter on the four text fields plays the typing sound.
    for (QWidget* w : std::initializer_list<QWidget*>{Txt_Name, Txt_Email, Txt_Subject, Memo1})
        w->installEventFilter(this);
    connect(Btn_Send, &QPushButton::clicked, this, &TFrm_Email::Btn_SendClick);
    connect(Btn_Clear, &QPushButton::clicked, this, &TFrm_Email::Btn_ClearClick);
    connect(Btn_Storno, &QPushButton::clicked, this, &TFrm_Email::Btn_StornoClick);
}

// Raises the flag the delivery points to, then waits for the thread before deleting it. The
// thread's lambdas hold this, so it must finish before the window goes.
TFrm_Email::~TFrm_Email() {
    if (worker_) {
        // The reader is closing: the letter is given up, not waited for.
        cancelled_ = true;
        worker_->wait();
        delete worker_;
    }
}

QString TFrm_Email::status() const {
    return statusText_->text();
}

void TFrm_Email::setStatus(const QString& text) {
    statusText_->setText(text);
}

// Looks up the event's sound under the key in the issue's settings and plays it through the shared
// sound.
void TFrm_Email::play(const char* key) {
    c_.sound.playEvent(c_.issue.eventSound(key));
}

void TFrm_Email::showEvent(QShowEvent* e) {
    FormShow();
    QDialog::showEvent(e);
}

// Only the status and the name are reset. The reader's e-mail, subject and text stay between
// showings.
void TFrm_Email::FormShow() {
    screen::ZmenKurzory(c_.cursors, c_.issue, this);
    setStatus(QStringLiteral("Nemáte-li e-mailovou schránku, nemusíte zadávat e-mail"));
    Txt_Name->setText(user_.userName());
    Txt_Name->setFocus();
}

bool TFrm_Email::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses that carry text play the sound, so arrows and bare modifiers are silent.
    // The base filter's result lets the key go on to the field.
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty())
        play("dmWriteText");
    return QDialog::eventFilter(watched, event);
}

// The focus goes to the field the reader has to fill in. It is null when the fault lies in the
// editors' address, which the reader cannot edit.
void TFrm_Email::fail(const QString& title, const QString& text, platform::MsgIcon icon,
                      QWidget* focus) {
    c_.dialogs.messageBox(text, title, icon, platform::MsgButtons::Ok);
    if (focus)
        focus->setFocus();
}

void TFrm_Email::sendFailed() {
    setStatus(QStringLiteral("Posílání e-mailu bylo přerušeno. E-mail nebyl poslán !!"));
    c_.dialogs.messageBox(QStringLiteral("E-mail nemůže být poslán, protože se objevila chyba"),
                          QStringLiteral("Chyba při odesílání e-mailu"), platform::MsgIcon::Error,
                          platform::MsgButtons::Ok);
}

// The checks run in this order: a send in progress, name, editors' address, subject, text,
// connection. The first failure ends the click, and the reader's own e-mail is optional.
void TFrm_Email::Btn_SendClick() {
    using platform::MsgIcon;
    // One message at a time: a second press while one is on its way.
    if (sending())
        return;
    // Here the address is only checked for being non-empty and holding an '@'. composeLetter can
    // still refuse it, for example when it is over 254 characters or its own part holds a blank;
    // that path ends in sendFailed.
    const QString editors = c_.issue.ini(QStringLiteral("Main"), QStringLiteral("Email"));
    if (Txt_Name->text().isEmpty())
        return fail(QStringLiteral("Jméno není zadáno"),
                    QStringLiteral("Před odesláním e-mailu zadejte prosím své jméno"),
                    MsgIcon::Information, Txt_Name);
    if (editors.isEmpty() || !editors.contains(u'@'))
        return fail(QStringLiteral("Chybný e-mail redakce"),
                    QStringLiteral("E-mailová adresa redakce je špatně zadaná, a proto není "
                                   "možné odeslat e-mail"),
                    MsgIcon::Error, nullptr);
    if (Txt_Subject->text().isEmpty())
        return fail(QStringLiteral("Předmět není zadán"),
                    QStringLiteral("Před odesláním e-mailu zadejte prosím předmět"),
                    MsgIcon::Information, Txt_Subject);
    if (Memo1->toPlainText().isEmpty())
        return fail(QStringLiteral("Text není zadán"),
                    QStringLiteral("Před odesláním e-mailu napište prosím nějaký text"),
                    MsgIcon::Information, Memo1);
    // Answering yes goes straight on to the send; answering no stops with only a status message.
    if (!network_.connected() &&
        !c_.dialogs.askYesNo(QStringLiteral("Pro odeslání e-mailu je nutné připojit se na "
                                            "internet.\r\n\r\nChcete se nyní připojit?"),
                             QStringLiteral("Pracujete OFF-LINE"))) {
        setStatus(QStringLiteral("Nepřipojil jste se na internet. Váš e-mail nebyl poslán !!"));
        return;
    }
    play("dmSendMailClick");
    setStatus(QStringLiteral("Pokus o připojení..."));

    // The fields go in Letter's order, and the reader's e-mail becomes the reply-to address, which
    // may be empty. The Message-ID is a fresh UUID without braces followed by "@vellora".
    const auto message = composeLetter(
        {editors, Txt_Name->text(), Txt_Email->text(), Txt_Subject->text(), Memo1->toPlainText()},
        QDateTime::currentDateTime(),
        QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@vellora");
    // A field with a line break would write headers of its own: never sent.
    if (!message)
        return sendFailed();
    // The wait cursor stays until finishSend unsets it, whatever the result.
    setCursor(Qt::WaitCursor);
    // The connection and the dialogue with the server take seconds: they run
    // beside the window, which goes on painting and taking keys.
    const platform::MailDelivery delivery{
        host_, port_, editors.toUtf8(), {editors.toUtf8()}, *message, requireTls_, &cancelled_};
    // The delivery is copied into the thread's lambda, so it outlives this function. The progress
    // callback runs on the worker thread and posts its status change to the window's thread. The
    // sending() check drops that change if it arrives after the send has finished.
    worker_ = QThread::create([this, delivery] {
        const auto result = mailer_.send(delivery, [this] {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (sending())
                        setStatus(QStringLiteral("Spojení navázano...probíhá posílání e-mailu"));
                },
                Qt::QueuedConnection);
        });
        // Posting the result is the thread's last act. So finishSend, running on the window's
        // thread, waits only briefly for it to end.
        QMetaObject::invokeMethod(
            this, platform::outsideGuiWait(this, [this, result] { finishSend(result); }),
            Qt::QueuedConnection);
    });
    worker_->start();
}

// Releases the thread and the cursor before any message box, then reports the result. Only a sent
// letter hides the window; after a failure the text stays for another try. sendFinished is emitted
// for every outcome.
void TFrm_Email::finishSend(platform::Mailer::Result result) {
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    unsetCursor();
    switch (result) {
    case platform::Mailer::Result::CannotConnect:
        setStatus(QStringLiteral("Spojení se nepodařilo navázat. E-mail nebyl poslán !!"));
        c_.dialogs.messageBox(QStringLiteral("Nepodařilo se navázat spojení se serverem"),
                              QStringLiteral("Spojení nelze navázat"), platform::MsgIcon::Error,
                              platform::MsgButtons::Ok);
        break;
    case platform::Mailer::Result::Failed:
        sendFailed();
        break;
    case platform::Mailer::Result::Sent:
        setStatus(QStringLiteral("Váš e-mail byl úspěšně doručen..."));
        c_.dialogs.messageBox(
            QStringLiteral("Váš e-mail byl úspěšně doručen do redakce diskmagu "
                           "Engine\r\n\r\nDěkujeme Vám za váš zájem o náš diskmag"),
            QStringLiteral("E-mail byl odeslán"), platform::MsgIcon::Information,
            platform::MsgButtons::Ok);
        hide();
        break;
    }
    emit sendFinished();
}

void TFrm_Email::Btn_ClearClick() {
    play("dmClearClick");
    Txt_Name->clear();
    Txt_Email->clear();
    Txt_Subject->clear();
    Memo1->clear();
    Txt_Name->setFocus();
}

// Hiding leaves a send in progress running, and its finishSend still reports the result.
void TFrm_Email::Btn_StornoClick() {
    play("dmCancelClick");
    hide();
}

// ---------------------------------------------------------------- dialer

TDialer::TDialer(platform::SerialPort& port, platform::Dialogs& dialogs,
                 std::array<QString, 4> devices)
    : port_(port), dialogs_(dialogs), devices_(std::move(devices)) {}

// Does nothing while off hook. The device comes from devices_ at ComPort's index, and COM n is
// used only in messages. OffHook is set only when the dial command is written.
void TDialer::DialNumber() {
    if (OffHook)
        return;
    if (Confirm && !dialogs_.askYesNo(QStringLiteral("Opravdu chcete vytočit číslo ") +
                                          NumberToDial + QStringLiteral(" ?"),
                                      QString()))
        return;
    // The port index counts from 0, so index 2 is named "COM3".
    const QString name = QStringLiteral("COM%1").arg(int(ComPort) + 1);
    if (!port_.open(devices_[std::size_t(ComPort)])) {
        dialogs_.messageBox(QStringLiteral("Nelze otevřít ") + name, QString(),
                            platform::MsgIcon::Error, platform::MsgButtons::Ok);
        return;
    }
    QByteArray line = "ATX3DT" + NumberToDial.toLatin1() + "\r\n";
    // Index 5 is the T of "ATX3DT", so pulse dialing sends "ATX3DP" followed by the number.
    if (Method == dmPulse)
        line[5] = 'P';
    if (port_.write(line))
        OffHook = true;
    else
        dialogs_.messageBox(QStringLiteral("Nelze vytočit číslo"), QString(),
                            platform::MsgIcon::Error, platform::MsgButtons::Ok);
}

// Sends ATH only when off hook, but always closes the port and clears the flag, so it can be
// called without a call in progress.
void TDialer::HangUp() {
    if (OffHook)
        port_.write("ATH\r\n");
    port_.close();
    OffHook = false;
}

// Dialer1 takes the dialogs from the parameter, not from c_, so it does not depend on which member
// is initialised first.
TFrmTel::TFrmTel(CommContext context, platform::SerialPort& port, std::array<QString, 4> devices,
                 QWidget* parent)
    : QDialog(parent, kToolWindow), Dialer1(port, context.dialogs, std::move(devices)),
      c_(context) {
    setObjectName(QStringLiteral("FrmTel"));
    setWindowTitle(QStringLiteral("Vellora Phone"));
    screen::classicWindow(this, 344, 326);
    auto* number = placed(new QLabel(QStringLiteral("Telefonní číslo:"), this), 16, 8, 73, 13);
    Txt_Tel = placed(new QLineEdit(this), 16, 24, 137, 21);
    number->setBuddy(Txt_Tel);
    Txt_Tel->installEventFilter(this);
    Btn_Dial = placed(new QPushButton(QStringLiteral("Vyt&očit"), this), 16, 56, 65, 25);
    Btn_Dial->setDefault(true);
    Btn_Reset = placed(new QPushButton(QStringLiteral("&Reset"), this), 88, 56, 65, 25);
    Btn_Reset->setAutoDefault(false);
    const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"};
    // Column i%3 and row i/3 lay out a 3×4 keypad. For example, "0" (i = 10) goes to column 1, row
    // 3, at x 64, y 216. Each key's lambda keeps its own text.
    for (int i = 0; i < 12; ++i) {
        auto* b = placed(new QPushButton(QString::fromLatin1(keys[i]), this), 16 + 48 * (i % 3),
                         96 + 40 * (i / 3), 41, 33);
        b->setFont(arial(true, false));
        // Return dials, whichever key had the focus.
        b->setAutoDefault(false);
        // Keys 1–9 are named Btn_1 to Btn_9; "*" is Btn_Hv, "0" is Btn_0 and "#" is Btn_Kr.
        b->setObjectName(i < 9 ? QStringLiteral("Btn_%1").arg(i + 1)
                               : QString::fromLatin1(i == 9    ? "Btn_Hv"
                                                     : i == 10 ? "Btn_0"
                                                               : "Btn_Kr"));
        connect(b, &QPushButton::clicked, this,
                [this, key = QString::fromLatin1(keys[i])] { Btn_1Click(key); });
    }
    // FormShow rebuilds this group's phone-list buttons at each show.
    GroupBox1 = placed(new QGroupBox(QStringLiteral("Telefonní seznam"), this), 160, 8, 169, 241);
    auto* port2 = placed(new QGroupBox(QStringLiteral("Port modemu"), this), 16, 256, 129, 57);
    Cb_Port = placed(new QComboBox(port2), 8, 16, 97, 21);
    Cb_Port->setAccessibleName(port2->title());
    // Items 0 to 3 are the TComPort values that Btn_DialClick and FormClose use, one less than the
    // COM number.
    Cb_Port->addItems({"COM 1", "COM 2", "COM 3", "COM 4"});
    auto* dial = placed(new QGroupBox(QStringLiteral("Vytáčet pomocí"), this), 144, 256, 185, 57);
    Rb_T = placed(new QRadioButton(QStringLiteral("Tónové volby"), dial), 8, 16, 169, 17);
    Rb_P = placed(new QRadioButton(QStringLiteral("Pulzní volby"), dial), 8, 32, 169, 17);
    // This holds only until FormShow sets the stored dialing method.
    Rb_T->setChecked(true);
    connect(Btn_Dial, &QPushButton::clicked, this, &TFrmTel::Btn_DialClick);
    connect(Btn_Reset, &QPushButton::clicked, this, &TFrmTel::Btn_ResetClick);
}

void TFrmTel::play(const char* key) {
    c_.sound.playEvent(c_.issue.eventSound(key));
}

bool TFrmTel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Txt_Tel && event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent*>(event)->text().isEmpty())
        play("dmTelNumber");
    return QDialog::eventFilter(watched, event);
}

void TFrmTel::showEvent(QShowEvent* e) {
    FormShow();
    QDialog::showEvent(e);
}

// Esc and the window's close button both end in reject, so either way the port and dialing method
// are stored.
void TFrmTel::reject() {
    FormClose();
    QDialog::reject();
}

void TFrmTel::FormShow() {
    PridejTlacitka();
    screen::ZmenKurzory(c_.cursors, c_.issue, this);
    // A stored port that is no port 1 to 4 is COM 4, as on a first run.
    bool ok = false;
    // The port is kept only if it is a number from 1 to 4. "2" gives index 1; "7", text, or a
    // missing key (read as "4") give index 3.
    const int n = c_.issue.ReadSRD(QStringLiteral("ComPort"), QStringLiteral("4")).toInt(&ok);
    Cb_Port->setCurrentIndex(ok && n >= 1 && n <= 4 ? n - 1 : 3);
    const bool tone = c_.issue.ReadSRD(QStringLiteral("Dial"), QStringLiteral("Tone")) == u"Tone";
    (tone ? Rb_T : Rb_P)->setChecked(true);
    // A number can be typed at once.
    Txt_Tel->setFocus();
}

void TFrmTel::FormClose() {
    // An empty choice (index −1) is stored as 4. Otherwise the index plus one is stored, the form
    // FormShow reads back.
    const int position = Cb_Port->currentIndex() < 0 ? 3 : Cb_Port->currentIndex();
    c_.issue.WriteSRD(QStringLiteral("ComPort"), QString::number(position + 1));
    c_.issue.WriteSRD(QStringLiteral("Dial"),
                      Rb_T->isChecked() ? QStringLiteral("Tone") : QStringLiteral("Pulse"));
}

void TFrmTel::Btn_1Click(const QString& key) {
    play("dmTelNumber");
    Txt_Tel->setText(Txt_Tel->text() + key);
    Txt_Tel->setFocus();
}

void TFrmTel::Btn_ResetClick() {
    play("dmClearClick");
    Txt_Tel->clear();
    Txt_Tel->setFocus();
}

void TFrmTel::Btn_DialClick() {
    play("dmDialClick");
    // The button's text doubles as the call state: any caption other than "Vyt&očit" means hang
    // up.
    if (Btn_Dial->text() != u"Vyt&očit") {
        Dialer1.HangUp();
        Btn_Dial->setText(QStringLiteral("Vyt&očit"));
        return;
    }
    if (Txt_Tel->text().isEmpty()) {
        c_.dialogs.messageBox(QStringLiteral("Není zvoleno žádné telefonní číslo"), windowTitle(),
                              platform::MsgIcon::Warning, platform::MsgButtons::Ok);
        return;
    }
    // An index of −1 becomes 0, which is COM1.
    Dialer1.ComPort = TDialer::TComPort(std::max(0, Cb_Port->currentIndex()));
    Dialer1.Method = Rb_P->isChecked() ? TDialer::dmPulse : TDialer::dmTone;
    Dialer1.NumberToDial = Txt_Tel->text();
    Dialer1.DialNumber();
    Btn_Dial->setText(QStringLiteral("Za&věsit"));
}

// Deletes the previous list buttons by name; findChild gives null for any that are missing, and
// deleting null is harmless. It then reads the [Phone] captions (field 1) for entries 1 to 9 and
// stops at the first empty one, so entries 1, 2 and 4 give only two buttons.
void TFrmTel::PridejTlacitka() {
    for (int n = 1; n <= 9; ++n)
        delete GroupBox1->findChild<QPushButton*>(QStringLiteral("Tlacitko_%1").arg(n));
    for (int n = 1; n <= 9; ++n) {
        const QString caption = c_.issue.iniParam(QStringLiteral("Phone"), QString::number(n), 1);
        if (caption.isEmpty())
            break;
        auto* b = placed(new QPushButton(caption, GroupBox1), 8, 16 + 25 * (n - 1), 153, 25);
        b->setAutoDefault(false);
        b->setObjectName(QStringLiteral("Tlacitko_%1").arg(n));
        connect(b, &QPushButton::clicked, this,
                [this, name = b->objectName()] { TlacitkoKlik(name); });
        // A child added after its parent is shown stays hidden until show is called.
        b->show();
    }
}

void TFrmTel::TlacitkoKlik(const QString& buttonName) {
    play("dmTelList");
    // The entry's key is the text after the '_', so "Tlacitko_3" reads entry 3. Fields 2, 3 and 4
    // are the number, prefix and city.
    const QString key = buttonName.mid(buttonName.indexOf(u'_') + 1);
    auto field = [&](int f) { return c_.issue.iniParam(QStringLiteral("Phone"), key, f); };
    NastavCislo(field(2), field(3), field(4));
}

void TFrmTel::NastavCislo(const QString& number, const QString& prefix, const QString& city) {
    // The prefix is offered only when the entry has one. Answering yes puts it in front: prefix
    // "02" and number "1234567" give "021234567".
    if (!prefix.isEmpty() &&
        c_.dialogs.askYesNo(QStringLiteral("Chcete použít předvolbu ") + prefix +
                                QStringLiteral(" pro město ") + city + QStringLiteral(" ?"),
                            QStringLiteral("Použití předvolby")))
        Txt_Tel->setText(prefix + number);
    else
        Txt_Tel->setText(number);
    Txt_Tel->setFocus();
}

// ---------------------------------------------------------------- opening

namespace {
// Shows the window without a modal loop, so the reader stays usable, and brings it to the front.
void showAboveReader(QDialog& window) {
    window.show();
    window.raise();
    window.activateWindow();
}
} // namespace

// Shows the same window each time, so whatever it held stays in it.
void CommWindows::showEmailWindow() {
    showAboveReader(email_);
}

void CommWindows::showTelephoneWindow() {
    showAboveReader(phone_);
}

} // namespace vellora::comm
