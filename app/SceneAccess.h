// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "article/ReadingText.h"

#include <QHash>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAccessibleInterface;
class QKeyEvent;

namespace vellora::app {

class TForm1;

// A thing of the navigation screen a person can choose without a pointer.
struct SceneTarget {
    enum Kind { Rubric, Item, Article, Link };
    Kind kind = Rubric;
    // Stable while the thing exists and ordered as a person reads the
    // screen: rubric n, 100 + item n, the article, 1000 + link n of the page.
    int slot = 0;
    QString name;
    QRect rect; // scene pixels
    std::function<void()> press;
};

// The keyboard's way through the navigation screen, and what assistive
// technology is told of it: the rubrics, the items, the article on show
// with its caret, and the article's links within it.
class SceneAccess : public QObject {
public:
    static constexpr int kFirstItem = 100, kArticle = 999, kFirstLink = 1000;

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
    // Whether a target has the keyboard's focus now: the screen has it too.
    bool hasFocus(int slot) const;
    // The caret keys of the article, when it has the focus and a screen
    // reader listens: false for a key they leave to the page.
    bool caretKey(QKeyEvent* e);

    const article::ReadingText& reading() const;
    int caret() const { return caret_; }
    void setCaret(int offset, bool tell = false);
    // The scene rectangle of character n, or of the end.
    QRect characterRect(int n) const;
    // The character at a scene point, or -1.
    int characterAt(QPoint scenePoint) const;
    void scrollToCharacter(int n);
    QRect pageRect() const;
    QString articleName() const;
    // The rubric whose article is on show.
    bool isCurrent(int slot) const;
    // A link of the page on show as it is read: its text, or for a picture
    // what it shows.
    QString linkName(int n) const;

    // Names read again: the issue changed under the reader.
    void readNamesAgain() {
        titles_.clear();
        itemNames_.clear();
    }
    // From the page: a new page, or the same one moved.
    void pageChanged();
    void scrolled();
    // The next opened article's caret goes to this page point (a search's
    // hit) instead of the top of the text area.
    void placeCaretAt(QPoint pagePoint) { caretHint_ = pagePoint; }

    // The accessible child for a slot, made once (a link's, once per page).
    QAccessibleInterface* child(int slot);
    // The article's links as its children, in reading order.
    std::vector<int> linkSlots() const;
    TForm1& form() { return form_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Rows;
    const Rows& rows() const;
    // An article's name, read once.
    QString title(const QString& article) const;
    // Where the page's top-left corner stands on the scene, as scrolled.
    QPoint pageOrigin() const;
    void showFocus();
    void tellFocus();
    void articleOpened();
    void dropLinks();
    QRect linkRect(int n) const;

    TForm1& form_;
    int focused_ = -1;
    int caret_ = 0;
    std::optional<QPoint> caretHint_;
    // What was on show at the last page change: another article, or the
    // same one read again, or stepped back to.
    QString shownArticle_;
    int shownDepth_ = -1;
    mutable QHash<QString, QString> titles_;
    mutable QHash<int, QString> itemNames_;
    mutable std::unique_ptr<Rows> rows_;
    QHash<int, unsigned> children_;
};

// Makes Qt's accessibility ask SceneAccess about the navigation screen.
void installSceneAccessibility();

} // namespace vellora::app
