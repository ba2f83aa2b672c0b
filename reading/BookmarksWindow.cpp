// SPDX-License-Identifier: GPL-2.0-or-later
#include "reading/BookmarksWindow.h"

#include "screen/Modal.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace vellora::reading {

// memory_ is a reference, so the ReadingMemory passed in must outlive the window; the list is
// filled from it at once, before the window is shown.
BookmarksWindow::BookmarksWindow(ReadingMemory& memory, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      memory_(memory) {
    setWindowTitle(QStringLiteral("Záložky"));
    screen::classicWindow(this, 420, 260);
    auto* layout = new QVBoxLayout(this);
    auto* hint =
        new QLabel(QStringLiteral("Enter otevře záložku, Delete ji smaže, Esc zavře okno."), this);
    list_ = new QListWidget(this);
    list_->setAccessibleName(QStringLiteral("Záložky"));
    hint->setBuddy(list_);
    layout->addWidget(list_);
    layout->addWidget(hint);
    // The filter sees the list's keys before the list does, so Return and Delete reach choose and
    // removeCurrent instead of moving or editing the list.
    list_->installEventFilter(this);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { choose(); });
    fill();
}

// shown_ and the list's rows match index by index; the placeholder row of an empty list has no
// entry in shown_, so the bounds checks in choose and removeCurrent ignore it.
void BookmarksWindow::fill() {
    shown_ = memory_.bookmarks();
    list_->clear();
    for (const Bookmark& b : shown_)
        list_->addItem(b.name);
    if (shown_.empty())
        list_->addItem(QStringLiteral("Žádné záložky (Ctrl+D založí záložku)"));
    list_->setCurrentRow(0);
}

void BookmarksWindow::choose() {
    const int row = list_->currentRow();
    if (row < 0 || row >= int(shown_.size()))
        return;
    chosen_ = shown_[std::size_t(row)].place;
    accept();
}

void BookmarksWindow::removeCurrent() {
    const int row = list_->currentRow();
    if (row < 0 || row >= int(shown_.size()))
        return;
    // The bookmark is marked removed with the present time rather than erased, and saved at once;
    // the refill then leaves it out.
    memory_.removeBookmark(shown_[std::size_t(row)].place, QDateTime::currentDateTimeUtc());
    memory_.save();
    fill();
    // Keeps the cursor on the same row, or on the last one: removing row 3 of 4 leaves rows 0 to 2
    // and selects row 2. When the list empties, the placeholder is row 0.
    list_->setCurrentRow(std::min(row, list_->count() - 1));
}

// Consuming Return, Enter and Delete keeps the list and the dialog from acting on them too; other
// keys and other widgets' events go on unchanged.
bool BookmarksWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            choose();
            return true;
        case Qt::Key_Delete:
            removeCurrent();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vellora::reading
