// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/System.h"

#include <QDialog>
#include <QTimer>
#include <array>

class QLabel;
class QProgressBar;

namespace vellora::app {

// The window that stands in for the magazine while the boss looks.
class DecoyWindow {
public:
    virtual ~DecoyWindow() = default;
    // Shown modally until the reader closes it.
    virtual void showModal() = 0;
};

// The letters typed toward the boss word: true when they complete it.
class BossBuffer {
public:
    bool type(int qtKey);
    const QString& text() const { return BossBuffer_; }

private:
    QString BossBuffer_;
};

// "Running...": a small program busy with system chores, its progress bar
// filling in random steps and its status line changing.
class TFrmCheat : public QDialog, public DecoyWindow {
    Q_OBJECT
public:
    explicit TFrmCheat(platform::Random& random, QWidget* parent = nullptr);

    void showModal() override;
    void Timer1Timer();
    int NahodneCislo(int a, int b);

    QLabel* Lbl_Napis;
    QLabel* Img_Poz;
    QProgressBar* PB1;
    QTimer Timer1;
    int PosledniZprava = 0;

    static const std::array<const char*, 8> kLines;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    platform::Random& random_;
};

} // namespace vellora::app
