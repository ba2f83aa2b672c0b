// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/TFrmCD.h"

#include "screen/Cursors.h"
#include "screen/Modal.h"
#include "platform/GuiWait.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace vellora::audio {

namespace {
// The label's text whenever no track plays.
const QString kIdle = QStringLiteral("Track: 0   0:00");
}

// A small tool window that stays on top, with a title and only a close button.
TFrmCD::TFrmCD(config::IssueConfig& issue, platform::SoundLibrary& library,
               platform::Dialogs& dialogs, platform::Random& random, screen::CursorTable& cursors,
               QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      issue_(issue), lib_(library), dialogs_(dialogs), random_(random), cursors_(cursors) {
    setObjectName(QStringLiteral("FrmCD"));
    setWindowTitle(QStringLiteral("Vellora CD"));
    screen::classicWindow(this, 104, 48);
    auto* bevel = screen::placed(new QFrame(this), 0, 0, 105, 17);
    bevel->setFrameShape(QFrame::Panel);
    bevel->setFrameShadow(QFrame::Sunken);
    Lbl_Track = screen::placed(new QLabel(kIdle, this), 0, 0, 137, 13);
    QFont f(QStringLiteral("Arial"));
    // The label's font follows the interface scale: 13 pixels at scale 1.5 become qRound(19.5) =
    // 20.
    f.setPixelSize(qRound(13 * platform::interfaceScale()));
    f.setBold(true);
    Lbl_Track->setFont(f);
    auto* bar = screen::placed(new QWidget(this), 8, 21, 85, 25);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    const struct {
        QStyle::StandardPixmap icon;
        Button button;
        const char* name;
        const char* spoken;
    } buttons[] = {{QStyle::SP_MediaPlay, Button::Play, "Play", "Přehrát"},
                   {QStyle::SP_MediaStop, Button::Stop, "Stop", "Zastavit"},
                   {QStyle::SP_MediaSkipForward, Button::Next, "Next", "Další"}};
    for (const auto& b : buttons) {
        auto* tool = new QToolButton(bar);
        tool->setObjectName(QString::fromLatin1(b.name));
        tool->setAccessibleName(QString::fromUtf8(b.spoken));
        tool->setToolTip(QString::fromUtf8(b.spoken));
        screen::standardIconOnShow(tool, b.icon);
        tool->setIconSize(QSize(16, 16) * platform::interfaceScale());
        row->addWidget(tool);
        // Each button passes its own Button value to Mci_CDClick.
        connect(tool, &QToolButton::clicked, this, [this, b = b.button] { Mci_CDClick(b); });
    }
    // Four times a second the timer refreshes the label and notices the end of a track.
    Tmr_CDPlay.setInterval(250);
    Tmr_CDPlay.callOnTimeout(platform::outsideGuiWait(this, [this] { Tmr_CDPlayTimer(); }));
}

QString TFrmCD::label() const {
    return Lbl_Track->text();
}

void TFrmCD::FormCreate() {
    screen::ZmenKurzory(cursors_, issue_, this);
    // Hrat_CD returns at once unless the CD is the chosen music source.
    Hrat_CD(true);
}

void TFrmCD::showError() {
    dialogs_.messageBox(QStringLiteral("Není možné přehrát toto hudební CD"),
                        QStringLiteral("Chyba při přehrávání AudioCD"), platform::MsgIcon::Error,
                        platform::MsgButtons::Ok);
}

bool TFrmCD::play(int track) {
    // The track is taken before the try, so a failed track still counts as the one last tried. The
    // timer starts only when playing began.
    CDTrack = track;
    if (!lib_.cdPlay(track))
        return false;
    Tmr_CDPlay.start();
    return true;
}

void TFrmCD::Hrat_CD(bool restart) {
    // Play while a track plays does nothing; Next passes false and so moves on even then.
    if (restart && lib_.channelIsActive(0))
        return;
    if (issue_.ReadSRD(QStringLiteral("PlayMusic"), QStringLiteral("1")) != u"1" ||
        issue_.ReadSRD(QStringLiteral("Music"), QStringLiteral("MIDI")) != u"CD")
        return;
    Tmr_CDPlay.stop();
    Lbl_Track->setText(kIdle);
    // Timer, label and disc are reset before the drive is opened again.
    lib_.cdFree();
    // The drive is opened and its contents read beside the reader, which
    // goes on painting and taking keys meanwhile. A drive that does not open
    // shows nothing here: the tries below fail and end in the one message
    // there is.
    lib_.cdInitThen([self = QPointer<TFrmCD>(this)](bool) {
        // The QPointer turns the answer into nothing when the window is gone before the drive
        // answers.
        if (self)
            self->playFromDisc();
    });
}

void TFrmCD::playFromDisc() {
    if (issue_.ReadSRD(QStringLiteral("PlayRandom"), QStringLiteral("1")) == u"1") {
        // Up to ten tries at tracks drawn by random_.below(31), then one error message.
        for (int i = 0; i < 10; ++i)
            if (play(random_.below(31)))
                return;
        showError();
        return;
    }
    // In sequence, the track after the last one plays, or track 1 when that fails, which wraps
    // round at the disc's end.
    if (play(CDTrack + 1) || play(1))
        return;
    showError();
}

void TFrmCD::Stop_CD() {
    Tmr_CDPlay.stop();
    lib_.channelStop(0);
    Lbl_Track->setText(kIdle);
    lib_.cdFree();
}

void TFrmCD::Tmr_CDPlayTimer() {
    // A track that has ended leads to the next one through Hrat_CD.
    if (!lib_.channelIsActive(0)) {
        Tmr_CDPlay.stop();
        Hrat_CD(true);
        return;
    }
    // The position is in milliseconds: 125000 shows as 2:05.
    const int p = lib_.channelPosition(0);
    Lbl_Track->setText(QStringLiteral("Track: %1   %2:%3")
                           .arg(CDTrack)
                           .arg(p / 60000)
                           .arg((p / 1000) % 60, 2, 10, QLatin1Char('0')));
}

void TFrmCD::Mci_CDClick(Button button) {
    switch (button) {
    case Button::Play:
        Hrat_CD(true);
        break;
    case Button::Stop:
        Stop_CD();
        break;
    case Button::Next:
        Hrat_CD(false);
        break;
    }
}

void TFrmCD::ShowCDPlayer() {
    show();
    // raise brings the window in front of others when it already shows.
    raise();
}

} // namespace vellora::audio
