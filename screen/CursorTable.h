// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "screen/CursorFile.h"
#include "screen/CursorNumbers.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>

class QTimer;

namespace vellora::screen {

// The screen's cursor table: number to cursor, with animated cursors kept
// moving on every widget that shows them.
class CursorTable : public QObject {
    Q_OBJECT
public:
    explicit CursorTable(QObject* parent = nullptr) : QObject(parent) {}

    // Loads a ".cur" or ".ani" file into the entry; a missing or broken file
    // leaves the entry as it was and answers false.
    bool loadFile(int number, const QString& path);
    void set(int number, const CursorData& data);
    bool isLoaded(int number) const { return entries_.count(number) != 0; }

    // The cursor the number shows now (its current frame when animated).
    QCursor cursor(int number) const;
    // Gives the widget the cursor and keeps it animated.
    void apply(QWidget* widget, int number);
    // The screen-wide cursor (the busy cursor while an article loads);
    // crDefault gives every window its own cursor back.
    void setScreenCursor(int number);
    int screenCursor() const { return screenCursor_; }

private:
    struct Entry {
        std::vector<QCursor> frames;
        std::vector<int> delays;
        std::size_t current = 0;
        QTimer* timer = nullptr;
    };
    void advance(int number);
    void show(int number);
    void animate(int number);
    bool inUse(int number) const;

    std::map<int, Entry> entries_;
    std::vector<std::pair<QPointer<QWidget>, int>> users_;
    int screenCursor_ = cursors::crDefault;
};

} // namespace vellora::screen
