// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "reading/ReadingPlace.h"

#include <QDialog>
#include <optional>

class QListWidget;

namespace vellora::reading {

// The reader's bookmarks of an issue, newest first: Return opens one,
// Delete removes it, Esc closes the window.
class BookmarksWindow : public QDialog {
    Q_OBJECT
public:
    explicit BookmarksWindow(ReadingMemory& memory, QWidget* parent = nullptr);

    // The place chosen with Return or a double click, if any.
    std::optional<Place> chosen() const { return chosen_; }
    QListWidget* list() const { return list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    void choose();
    void removeCurrent();

    ReadingMemory& memory_;
    QListWidget* list_;
    std::vector<Bookmark> shown_;
    std::optional<Place> chosen_;
};

} // namespace vellora::reading
