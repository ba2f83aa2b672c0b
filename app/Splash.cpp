// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/Splash.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace vellora::app {

namespace {

// Paints the 320x98 picture for the splash's top: a gradient from deep blue at row 0 down to black
// at row 98, with the name centred in the upper 60 rows.
QPixmap splashPicture() {
    QImage image(320, 98, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 98);
    g.setColorAt(0, QColor(20, 24, 60));
    g.setColorAt(1, Qt::black);
    p.fillRect(image.rect(), g);
    // The application's own face: loading another one would slow the start.
    QFont f = QGuiApplication::font();
    f.setPointSize(26);
    p.setFont(f);
    p.setPen(QColor(230, 200, 120));
    p.drawText(QRect(0, 8, 320, 60), Qt::AlignCenter, QStringLiteral("Vellora"));
    return QPixmap::fromImage(image);
}

} // namespace

// Out-of-range values are clamped, so 130 draws a full bar and -5 an empty one; repaint() paints
// at once instead of queuing an update.
void Gauge::setProgress(int value) {
    progress_ = std::clamp(value, 0, 100);
    repaint();
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Integer arithmetic: at a width of 305 and progress 50, the bar is 152 pixels wide.
    p.fillRect(QRect(0, 0, width() * progress_ / 100, height()), QColor(0, 0, 128));
    p.setPen(Qt::black);
    // Pulling the right and bottom edges in by one keeps the whole outline inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TFrmSplash::TFrmSplash() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmSplash"));
    // The label at row 88 overlaps the picture's last rows, and the gauge fills rows 104 to 120.
    setFixedSize(319, 123);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    setCursor(Qt::WaitCursor);

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 320, 98);
    Image1->setPixmap(splashPicture());

    Label1 = new QLabel(QStringLiteral("Loading..."), this);
    Label1->setGeometry(8, 88, 120, 16);
    QFont font = Label1->font();
    font.setPointSize(10);
    Label1->setFont(font);
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(labelPalette);

    Gauge1 = new Gauge(this);
    Gauge1->setGeometry(8, 104, 305, 17);

    // With no primary screen, the splash stays wherever the window system places it.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

} // namespace vellora::app
