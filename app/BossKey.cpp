// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/BossKey.h"

#include "platform/AppTitle.h"
#include "screen/Modal.h"
#include "platform/GuiWait.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>

namespace vellora::app {

// Feeds one key into the buffer and reports whether the last four letters now read BOSS. A hit
// clears the buffer, so the next key starts over. Example: B, O, X empties it at X; then B, O, S,
// S returns true on the last S.
bool BossBuffer::type(int key) {
    // A modifier pressed on its own is no key of the word: "BOSS" typed with
    // Shift held for each letter is the word too.
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        return false;
    default:
        break;
    }
    // Only B, O and S are kept. Any other key empties the buffer, so nothing may come between the
    // word's letters.
    if (key == Qt::Key_B)
        BossBuffer_ += u'B';
    else if (key == Qt::Key_O)
        BossBuffer_ += u'O';
    else if (key == Qt::Key_S)
        BossBuffer_ += u'S';
    else
        BossBuffer_.clear();
    // Keeps the last four letters: BBOSS becomes BOSS and counts.
    if (BossBuffer_.size() > 4)
        BossBuffer_ = BossBuffer_.right(4);
    if (BossBuffer_ != u"BOSS")
        return false;
    BossBuffer_.clear();
    return true;
}

const std::array<const char*, 8> TFrmCheat::kLines = {
    "Loading program data...",          "Loading program data...",
    "Checking system configuration...", "Looking for older versions...",
    "Repairing damage folders...",      "Scaning for errors on C:",
    "Scaning for viruses...",           "Reading data from registry...",
};

TFrmCheat::TFrmCheat(platform::Random& random, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      random_(random) {
    setObjectName(QStringLiteral("FrmCheat"));
    setWindowTitle(QStringLiteral("Cheats"));
    screen::classicWindow(this, 289, 67);
    Lbl_Napis = screen::placed(new QLabel(QString::fromLatin1(kLines[0]), this), 8, 8, 273, 33);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(10 * platform::interfaceScale());
    Lbl_Napis->setFont(f);
    Img_Poz = screen::placed(new QLabel(this), 184, 8, 49, 33);
    Img_Poz->setScaledContents(true);
    PB1 = screen::placed(new QProgressBar(this), 8, 48, 273, 17);
    PB1->setRange(0, 10);
    PB1->setValue(0);
    PB1->setTextVisible(false);
    Timer1.callOnTimeout(platform::outsideGuiWait(&Timer1, [this] { Timer1Timer(); }));
}

// b - a + 1 is the count of whole values from a to b, for example 8 for 0 and 7, one per entry of
// kLines.
int TFrmCheat::NahodneCislo(int a, int b) {
    return a + random_.below(b - a + 1);
}

// Each tick either advances the bar one step of its 0 to 10 range, or, when full, shows another
// line and empties the bar.
void TFrmCheat::Timer1Timer() {
    if (PB1->value() < PB1->maximum()) {
        PB1->setValue(PB1->value() + 1);
    } else {
        int index = PosledniZprava;
        // Draws again until the index differs from the last one shown, which needs at least two
        // entries; kLines has eight.
        while (index == PosledniZprava)
            index = NahodneCislo(0, 7);
        PosledniZprava = index;
        Lbl_Napis->setText(QString::fromLatin1(kLines[std::size_t(index)]));
        PB1->setValue(0);
    }
    // Each tick picks a new wait of 1000 to 5000 ms, so the bar fills at an uneven pace.
    Timer1.setInterval(NahodneCislo(1000, 5000));
}

void TFrmCheat::showModal() {
    setWindowState(Qt::WindowNoState);
    Img_Poz->clear();
    PB1->setVisible(true);
    Lbl_Napis->setVisible(true);
    // One tick by hand before the timer starts: the bar moves at once and the first wait is
    // already random.
    Timer1Timer();
    Timer1.start();
    setWindowTitle(QStringLiteral("Running..."));
    screen::execAboveReader(*this);
    // Stopped once the modal loop returns, so no tick runs while the window is hidden.
    Timer1.stop();
}

void TFrmCheat::closeEvent(QCloseEvent* e) {
    Timer1.stop();
    QDialog::closeEvent(e);
}

} // namespace vellora::app
