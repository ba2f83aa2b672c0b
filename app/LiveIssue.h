// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/FolderWatch.h"

#include <QHash>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTimer>
#include <utility>

namespace vellora::app {

class TForm1;

// An issue open in development mode, shown as its editor saves it: the
// article on show laid out again in place, changed pictures drawn again, a
// changed Engine.ini's rubrics, items and text area made again. A layout
// error of the edited article is shown in a strip at the foot of the text
// area over the last good page, not in a box at every save.
class LiveIssue {
public:
    explicit LiveIssue(TForm1& form);
    // The strip's text; empty when the article lays out.
    const QString& error() const { return error_; }
    // Draws the strip over the text area, in scene coordinates.
    void paintStrip(QPainter& painter, const QRect& textArea) const;

private:
    using Stamp = std::pair<qint64, qint64>; // modified (ms), size
    QHash<QString, Stamp> snapshot() const;
    // Whether no box or nested wait runs: a reload then frees nothing that
    // a handler still holds.
    static bool readerIdle();
    void changed();
    void relayout();

    TForm1& form_;
    platform::FolderWatch watch_;
    QHash<QString, Stamp> seen_;
    QString error_;
    // A change that came while the reader was not idle, applied after.
    QTimer postponed_;
};

} // namespace vellora::app
