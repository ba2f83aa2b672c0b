// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/Announce.h"

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace vellora::screen {

namespace {

// A notification under a window, no widget of its own: a screen reader
// speaks it when it is shown.
class Notice : public QAccessibleInterface {
public:
    // window_ is a QPointer, so once the window is destroyed isValid turns false and window and
    // parent return null.
    explicit Notice(QWidget* window) : window_(window) {}
    bool isValid() const override { return window_; }
    // A Notice has no QObject behind it; it is known only by the id registered for it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return window_ ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Only the name carries the text; every other kind is empty.
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? text_ : QString();
    }
    void setText(QAccessible::Text, const QString& text) override { text_ = text; }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget> window_;
    QString text_;
};

} // namespace

void announce(QWidget* window, const QString& text) {
    if (!window || text.isEmpty() || !QAccessible::isActive())
        return;
    // One notice for each top-level window, kept by its registered id for as long as the process
    // runs.
    static QHash<QWidget*, QAccessible::Id> notices;
    QWidget* top = window->window();
    auto it = notices.find(top);
    // A notice is made again when its interface has gone away, though the window is still in the
    // table.
    if (it == notices.end() || !QAccessible::accessibleInterface(*it)) {
        auto* made = new Notice(top);
        it = notices.insert(top, QAccessible::registerAccessibleInterface(made));
        // No context object is given, so the connection lasts until the window itself is
        // destroyed; then its entry is taken out and its interface deleted.
        QObject::connect(top, &QObject::destroyed, [top] {
            if (const auto id = notices.take(top))
                QAccessible::deleteAccessibleInterface(id);
        });
    }
    QAccessibleInterface* notice = QAccessible::accessibleInterface(*it);
    // The notice is reused, so each call replaces the text it spoke before; the show event makes
    // the screen reader speak the new name.
    notice->setText(QAccessible::Name, text);
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace vellora::screen
