// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/CursorTable.h"

#include "config/Paths.h"

#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QTimer>

namespace vellora::screen {

namespace {

// A number without a loaded entry falls back to a platform shape: the hourglass to the wait
// cursor, the hand to the pointing hand, and any other number, crIssueNormal included, to the
// arrow.
Qt::CursorShape platformShape(int number) {
    switch (number) {
    case cursors::crHourGlass:
        return Qt::WaitCursor;
    case cursors::crHandPoint:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

bool CursorTable::loadFile(int number, const QString& path) {
    const auto bytes = config::readFileUpTo(path, config::limits::kCursorBytes);
    if (!bytes)
        return false;
    const auto data = readCursorFile(*bytes);
    if (!data)
        return false;
    set(number, *data);
    return true;
}

void CursorTable::set(int number, const CursorData& data) {
    // Empty data changes nothing, so set never leaves an entry without frames for cursor() to
    // index.
    if (data.frames.empty())
        return;
    Entry& e = entries_[number];
    e.frames.clear();
    e.delays.clear();
    e.current = 0;
    for (const CursorFrame& f : data.frames) {
        e.frames.emplace_back(QPixmap::fromImage(f.image), f.hotspot.x(), f.hotspot.y());
        // Each frame waits at least 16 ms; a frame asking for 0 or 5 ms waits 16.
        e.delays.push_back(std::max(f.delayMs, 16));
    }
    // Only an entry with several frames gets a timer, made once and owned by the table; reloading
    // it with one frame stops the timer but keeps it.
    if (e.frames.size() > 1) {
        if (!e.timer) {
            e.timer = new QTimer(this);
            e.timer->setSingleShot(true);
            // The timer is single-shot; advance restarts it through animate with the next frame's
            // delay, so each frame keeps its own delay.
            connect(e.timer, &QTimer::timeout, this, [this, number] { advance(number); });
        }
    } else if (e.timer) {
        e.timer->stop();
    }
    // Puts the new first frame on every widget and screen cursor already using the number, then
    // starts or stops the timer.
    show(number);
    animate(number);
}

bool CursorTable::inUse(int number) const {
    // A destroyed widget's null QPointer does not count as a user.
    if (screenCursor_ == number)
        return true;
    return std::any_of(users_.begin(), users_.end(),
                       [number](const auto& u) { return u.first && u.second == number; });
}

// An animated cursor moves only while something shows it, so an idle reader
// wakes up for nothing.
void CursorTable::animate(int number) {
    auto it = entries_.find(number);
    if (it == entries_.end() || !it->second.timer)
        return;
    Entry& e = it->second;
    if (!inUse(number))
        e.timer->stop();
    else if (!e.timer->isActive())
        e.timer->start(e.delays[e.current]);
}

void CursorTable::advance(int number) {
    Entry& e = entries_[number];
    // Wraps to the first frame: with 3 frames, current 2 becomes 0.
    e.current = (e.current + 1) % e.frames.size();
    show(number);
    animate(number);
}

void CursorTable::show(int number) {
    const QCursor c = cursor(number);
    for (auto& [widget, n] : users_)
        if (widget && n == number)
            widget->setCursor(c);
    // The override cursor is only changed while one is set, so no new one is pushed onto Qt's
    // stack here.
    if (screenCursor_ == number && QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(c);
}

QCursor CursorTable::cursor(int number) const {
    auto it = entries_.find(number);
    if (it != entries_.end())
        return it->second.frames[it->second.current];
    return QCursor(platformShape(number));
}

void CursorTable::apply(QWidget* widget, int number) {
    if (!widget)
        return;
    // A widget not yet listed counts as crDefault, for which animate finds no entry and does
    // nothing.
    int previous = cursors::crDefault;
    for (const auto& u : users_)
        if (u.first == widget)
            previous = u.second;
    // Drops destroyed widgets and this widget's old pair, so each widget is listed once.
    std::erase_if(users_, [widget](const auto& u) { return !u.first || u.first == widget; });
    users_.emplace_back(widget, number);
    widget->setCursor(cursor(number));
    // Checked after the list changed, so the old number's timer stops once nothing else shows it.
    animate(previous);
    animate(number);
}

void CursorTable::setScreenCursor(int number) {
    // Decides between changing the override cursor this table pushed and pushing a first one.
    const bool had = screenCursor_ != cursors::crDefault;
    const int previous = screenCursor_;
    screenCursor_ = number;
    animate(previous);
    animate(number);
    if (number == cursors::crDefault) {
        // Pops every override cursor, including any pushed elsewhere, until Qt reports none.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (had) {
        QGuiApplication::changeOverrideCursor(cursor(number));
    } else {
        QGuiApplication::setOverrideCursor(cursor(number));
    }
}

} // namespace vellora::screen
