// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QLabel>
#include <QWidget>

namespace vellora::app {

// The progress gauge of the splash: a navy bar over 0..100.
class Gauge : public QWidget {
public:
    using QWidget::QWidget;
    void setProgress(int value);
    int progress() const { return progress_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int progress_ = 0;
};

// Shown from the process start until every window exists.
class TFrmSplash : public QWidget {
public:
    TFrmSplash();
    Gauge* Gauge1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Image1 = nullptr;
};

} // namespace vellora::app
