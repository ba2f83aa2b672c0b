// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/TFrmOption.h"

#include "platform/AppTitle.h"
#include "screen/Cursors.h"
#include "screen/Modal.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <qdrawutil.h>

namespace vellora::audio {

namespace {

using screen::placed;

QSlider* volumeBar(QWidget* parent) {
    auto* bar = new QSlider(Qt::Vertical, parent);
    bar->setRange(0, 100);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    bar->setTickPosition(QSlider::NoTicks);
    // The bar's value is the volume, full at the top: it fills from the
    // bottom as the volume grows, and reads as the volume to a screen reader.
    return bar;
}

// The group box with the sunken lines joining the music switch with the
// controls it governs: painted, not widgets, so that nothing reads them out.
class LinedGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    // Paints over the finished group box, in unscaled units multiplied by the interface scale, so
    // that at a scale of 1.5 the vertical line's x of 28 becomes 42. The single vertical line runs
    // down from the music switch. The three horizontal lines lie 16 apart, as the three controls
    // it governs are (placed at 104, 120 and 136).
    void paintEvent(QPaintEvent* e) override {
        QGroupBox::paintEvent(e);
        QPainter p(this);
        const double s = platform::interfaceScale();
        auto line = [&](int x1, int y1, int x2, int y2) {
            qDrawShadeLine(&p, qRound(x1 * s), qRound(y1 * s), qRound(x2 * s), qRound(y2 * s),
                           palette(), true, 1, 0);
        };
        line(28, 88, 28, 145);
        for (int top : {116, 132, 148})
            line(32, top, 82, top);
    }
};

// Writes the bar's value straight after the sign, so a value of 75 gives "75%". This works because
// the range is 0 to 100.
QString percent(const QSlider* bar) {
    return QString::number(bar->value()) + u'%';
}

} // namespace

// Widgets sit at fixed coordinates inside the group box or the window. The checked states set here
// hold only until the first show, because FormShow reloads each of them from the issue's settings.
TFrmOption::TFrmOption(config::IssueConfig& issue, Sound& sound, screen::CursorTable& cursors,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      issue_(issue), sound_(sound), cursors_(cursors) {
    setObjectName(QStringLiteral("FrmOption"));
    setWindowTitle(QStringLiteral("Nastavení diskmagu"));
    screen::classicWindow(this, 404, 198);

    GroupBox1 = placed(new LinedGroupBox(QStringLiteral("Přehrávání"), this), 8, 0, 385, 161);
    Ch_wav = placed(new QCheckBox(QStringLiteral("Přehrávat zvuky"), GroupBox1), 8, 32, 105, 17);
    Ch_music = placed(new QCheckBox(QStringLiteral("Přehrávat hudbu"), GroupBox1), 8, 72, 105, 17);
    Rb_Midi = placed(new QRadioButton(QStringLiteral("z hudebních souborů"), GroupBox1), 88, 104,
                     121, 17);
    Rb_Cd = placed(new QRadioButton(QStringLiteral("z Audio CD"), GroupBox1), 88, 120, 89, 17);
    Ch_Nahoda =
        placed(new QCheckBox(QStringLiteral("náhodný výběr skladeb"), GroupBox1), 88, 136, 137, 17);
    Lbl_Sound = placed(new QLabel(QStringLiteral("Zvuky (100%)"), GroupBox1), 184, 11, 65, 13);
    Tb_Sound = placed(volumeBar(GroupBox1), 208, 24, 25, 81);
    Tb_Sound->setAccessibleName(QStringLiteral("Zvuky"));
    Lbl_Music = placed(new QLabel(QStringLiteral("Hudba (100%)"), GroupBox1), 272, 11, 67, 13);
    Tb_Music = placed(volumeBar(GroupBox1), 296, 24, 25, 81);
    Tb_Music->setAccessibleName(QStringLiteral("Hudba"));
    for (QLabel* l : {Lbl_Sound, Lbl_Music})
        l->setAlignment(Qt::AlignCenter);
    // Rb_Cd is left unchecked because it shares the group box with Rb_Midi, and radio buttons
    // there are auto-exclusive.
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{Ch_wav, Ch_music, Rb_Midi, Ch_Nahoda})
        b->setChecked(true);

    // As the default button, OK is pressed by Return wherever the focus is.
    Cmd_OK = placed(new QPushButton(QStringLiteral("&OK"), this), 40, 168, 97, 25);
    Cmd_OK->setDefault(true);
    Cmd_Storno = placed(new QPushButton(QStringLiteral("&Storno"), this), 264, 168, 97, 25);

    // Both switches go to one handler, which works out every enabled state from both boxes. The
    // clicked signal fires only for the reader's clicks, not for setChecked.
    connect(Ch_wav, &QCheckBox::clicked, this, &TFrmOption::Ch_musicClick);
    connect(Ch_music, &QCheckBox::clicked, this, &TFrmOption::Ch_musicClick);
    // Unlike clicked, valueChanged also fires on setValue. So setPositions applies the volumes and
    // relabels the bars through these handlers.
    connect(Tb_Sound, &QSlider::valueChanged, this, &TFrmOption::Tb_SoundChange);
    connect(Tb_Music, &QSlider::valueChanged, this, &TFrmOption::Tb_MusicChange);
    connect(Cmd_OK, &QPushButton::clicked, this, &TFrmOption::Cmd_OKClick);
    connect(Cmd_Storno, &QPushButton::clicked, this, &TFrmOption::Cmd_StornoClick);
}

// A position counts down from the top: value = maximum − position. Position 30 gives a value of 70
// and the label "70%". A position outside 0–100 is clamped by setValue.
void TFrmOption::setPositions(int soundPosition, int musicPosition) {
    Tb_Sound->setValue(Tb_Sound->maximum() - soundPosition);
    Tb_Music->setValue(Tb_Music->maximum() - musicPosition);
}

void TFrmOption::showModal() {
    screen::execAboveReader(*this);
}

// FormShow runs before the base show, so the controls already hold the stored settings when first
// painted.
void TFrmOption::showEvent(QShowEvent* e) {
    FormShow();
    QDialog::showEvent(e);
}

void TFrmOption::keyPressEvent(QKeyEvent* e) {
    // Esc is the Storno button, sound and all.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier)
        return Cmd_StornoClick();
    // Every other key, and Esc held with a modifier, gets the dialog's usual handling.
    QDialog::keyPressEvent(e);
}

// A missing PlayWav, PlayMusic or PlayRandom key reads as "1", so it counts as on. Any Music value
// other than "MIDI" selects CD. Ch_musicClick is called directly because setChecked emits no
// clicked.
void TFrmOption::FormShow() {
    screen::ZmenKurzory(cursors_, issue_, this);
    auto on = [this](const char* name) {
        return issue_.ReadSRD(QString::fromLatin1(name), QStringLiteral("1")) == u"1";
    };
    Ch_wav->setChecked(on("PlayWav"));
    Ch_music->setChecked(on("PlayMusic"));
    if (issue_.ReadSRD(QStringLiteral("Music"), QStringLiteral("MIDI")) == u"MIDI")
        Rb_Midi->setChecked(true);
    else
        Rb_Cd->setChecked(true);
    Ch_Nahoda->setChecked(on("PlayRandom"));
    Ch_musicClick();
}

// The sound label and bar follow Ch_wav. The music label, bar, source choice and random order
// follow Ch_music.
void TFrmOption::Ch_musicClick() {
    Lbl_Sound->setEnabled(Ch_wav->isChecked());
    Tb_Sound->setEnabled(Ch_wav->isChecked());
    for (QWidget* w :
         std::initializer_list<QWidget*>{Lbl_Music, Tb_Music, Rb_Midi, Rb_Cd, Ch_Nahoda})
        w->setEnabled(Ch_music->isChecked());
}

void TFrmOption::Tb_SoundChange() {
    // The music volume goes first and the sound volume second; each slider passes −1 in the
    // other's place. The volume changes at once, and nothing in Cmd_StornoClick puts it back.
    sound_.SetVolumes(-1, Tb_Sound->value());
    Lbl_Sound->setText(QStringLiteral("Zvuky (") + percent(Tb_Sound) + u')');
}

void TFrmOption::Tb_MusicChange() {
    sound_.SetVolumes(Tb_Music->value(), -1);
    Lbl_Music->setText(QStringLiteral("Hudba (") + percent(Tb_Music) + u')');
}

// Writes the same keys and values that FormShow reads: "1"/"0" for the switches and "MIDI"/"CD"
// for the source.
void TFrmOption::Cmd_OKClick() {
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    issue_.WriteSRD(QStringLiteral("PlayWav"), flag(Ch_wav->isChecked()));
    issue_.WriteSRD(QStringLiteral("PlayMusic"), flag(Ch_music->isChecked()));
    issue_.WriteSRD(QStringLiteral("Music"),
                    Rb_Midi->isChecked() ? QStringLiteral("MIDI") : QStringLiteral("CD"));
    issue_.WriteSRD(QStringLiteral("PlayRandom"), flag(Ch_Nahoda->isChecked()));
    // PlayWav is stored already: switching sounds off silences this click.
    sound_.playEvent(issue_.eventSound("dmOKClick"));
    accept();
}

void TFrmOption::Cmd_StornoClick() {
    // Writes nothing, so any switch changes are dropped and the next FormShow shows the stored
    // ones again.
    sound_.playEvent(issue_.eventSound("dmCancelClick"));
    reject();
}

} // namespace vellora::audio
