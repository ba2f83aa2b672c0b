// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QAccessibleInterface;

namespace vellora::app {

class TForm1;

// A thing of the navigation screen a person can choose without a pointer.
struct SceneTarget {
    enum Kind { Rubric, Item, Link };
    Kind kind = Rubric;
    // Stable while the thing exists and ordered as a person reads the
    // screen: rubric n, 100 + item n, 1000 + link n of the page.
    int slot = 0;
    QString name;
    QRect rect; // scene pixels
    std::function<void()> press;
};

// The keyboard's way through the navigation screen, and what assistive
// technology is told of it: the rubrics, the items, the article on show and
// its links.
class SceneAccess : public QObject {
public:
    explicit SceneAccess(TForm1& form);
    ~SceneAccess() override;

    std::vector<SceneTarget> targets() const;
    std::optional<SceneTarget> target(int slot) const;
    // Tab and Shift+Tab: the next or the previous target, the page scrolled
    // to a link that is out of sight.
    void step(bool forward);
    // Return and Space: presses what has the focus; false when nothing has.
    bool press();
    int focused() const { return focused_; }

    // The article's text as read: its rows, a line each.
    QString text() const;
    // The scene rectangle of character n, or of the end.
    QRect characterRect(int n) const;
    // The character at a scene point, or -1.
    int characterAt(QPoint scenePoint) const;
    void scrollToCharacter(int n);
    QRect pageRect() const;
    QString articleName() const;

    // Names read again: the issue changed under the reader.
    void forget() {
        titles_.clear();
        itemNames_.clear();
    }
    // From the page: a new page, or the same one moved.
    void pageChanged();
    void scrolled();

    // The accessible child for a slot (0: the article), made once.
    QAccessibleInterface* child(int slot);
    TForm1& form() { return form_; }

private:
    struct Rows;
    const Rows& rows() const;
    // An article's name, read once.
    QString title(const QString& article) const;
    // Where the page's top-left corner stands on the scene, as scrolled.
    QPoint pageOrigin() const;
    void showFocus();
    QRect linkRect(int n) const;

    TForm1& form_;
    int focused_ = -1;
    mutable QHash<QString, QString> titles_;
    mutable QHash<int, QString> itemNames_;
    mutable std::unique_ptr<Rows> rows_;
    QHash<int, unsigned> children_;
};

// Makes Qt's accessibility ask SceneAccess about the navigation screen.
void installSceneAccessibility();

} // namespace vellora::app
