// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/SceneAccess.h"

#include "app/TForm1.h"
#include "config/ScreenDefs.h"
#include "config/Text.h"
#include "platform/GuiWait.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <climits>

namespace vellora::app {

namespace {

// The reader's one navigation screen, for Qt's accessibility factory.
SceneAccess* screenAccess = nullptr;

// Maps a scene rectangle to global screen coordinates: first into the view's widget coordinates,
// then the top-left corner is mapped to the screen while the widget-space size is kept.
QRect onScreen(SceneAccess& access, const QRect& scene) {
    screen::SceneView* view = access.form().view();
    const QRect widget = view->toWidget(scene);
    return QRect(view->mapToGlobal(widget.topLeft()), widget.size());
}

// The inverse of onScreen for a point: global to view-local, then to scene coordinates.
QPoint inScene(SceneAccess& access, QPoint global) {
    screen::SceneView* view = access.form().view();
    return view->toScene(view->mapFromGlobal(global));
}

// Line and paragraph are both answered by rows. NoBoundary and any type not listed fall through to
// the whole text.
article::ReadingText::Unit unitOf(QAccessible::TextBoundaryType type) {
    switch (type) {
    case QAccessible::CharBoundary:
        return article::ReadingText::Character;
    case QAccessible::WordBoundary:
        return article::ReadingText::Word;
    case QAccessible::SentenceBoundary:
        return article::ReadingText::Sentence;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        return article::ReadingText::Line;
    case QAccessible::NoBoundary:
        break;
    }
    return article::ReadingText::Whole;
}

// A part of the navigation screen that is no widget: a leaf under the
// screen's own interface.
class SceneChild : public QAccessibleInterface {
public:
    // Holds the SceneAccess through a QPointer, so once that object is destroyed every override
    // here answers empty or null instead of touching it.
    explicit SceneChild(SceneAccess& access) : access_(&access) {}
    // No QObject stands behind these leaves; Qt knows them only by the id SceneAccess::child
    // registers.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return access_ ? access_->form().windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return access_ ? QAccessible::queryAccessibleInterface(access_->form().view()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<SceneAccess> access_;
};

// A rubric, an item or a link: pressed like a click.
class TargetAccessible : public SceneChild, public QAccessibleActionInterface {
public:
    // Identified only by slot; the target is looked up again on each call, so the interface always
    // describes what the slot names now.
    TargetAccessible(SceneAccess& access, int slot) : SceneChild(access), slot_(slot) {}
    // Invalid once the slot no longer names anything on screen, for example an item that was
    // hidden.
    bool isValid() const override { return target().has_value(); }
    // Links hang under the article's document interface, while rubrics and items hang under the
    // screen.
    QAccessibleInterface* parent() const override {
        if (access_ && slot_ >= SceneAccess::kFirstLink)
            return access_->child(SceneAccess::kArticle);
        return SceneChild::parent();
    }
    QString text(QAccessible::Text t) const override {
        const auto target = this->target();
        return target && t == QAccessible::Name ? target->name : QString();
    }
    QRect rect() const override {
        const auto target = this->target();
        return target ? onScreen(*access_, target->rect) : QRect();
    }
    // Slots from kFirstLink up are links; all lower slots are buttons.
    QAccessible::Role role() const override {
        return slot_ >= SceneAccess::kFirstLink ? QAccessible::Link : QAccessible::Button;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.focused = access_ && access_->hasFocus(slot_);
        s.invisible = !isValid();
        // The rubric whose article is on show.
        s.selectable = slot_ < SceneAccess::kFirstItem;
        s.selected = access_ && access_->isCurrent(slot_);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name != pressAction() || !isValid())
            return;
        // Later, from the reader's own loop: what it opens may wait for the
        // reader, and the caller must have its answer first. Not inside a
        // wait of the reader's (an article waiting for its picture): after.
        QTimer::singleShot(0, access_.data(), [access = access_, slot = slot_] {
            platform::afterGuiWait([access, slot] {
                if (access)
                    if (const auto target = access->target(slot))
                        target->press();
            });
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Empty once the SceneAccess is gone or the slot names nothing.
    std::optional<SceneTarget> target() const {
        return access_ ? access_->target(slot_) : std::nullopt;
    }
    int slot_;
};

// The article on show, read as a document with a caret; its links are its
// children, met in the order they are read.
class ArticleAccessible : public SceneChild, public QAccessibleTextInterface {
public:
    explicit ArticleAccessible(SceneAccess& access) : SceneChild(access) {}
    // Valid for as long as the SceneAccess lives, even with no article on show.
    bool isValid() const override { return access_; }
    QString text(QAccessible::Text t) const override {
        if (!access_)
            return {};
        if (t == QAccessible::Name)
            return access_->articleName();
        // The value is the whole reading text; other text kinds are empty.
        return t == QAccessible::Value ? access_->reading().text() : QString();
    }
    QRect rect() const override {
        return access_ ? onScreen(*access_, access_->pageRect()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Document; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.multiLine = true;
        s.focusable = true;
        s.focused = access_ && access_->hasFocus(SceneAccess::kArticle);
        return s;
    }
    // Zero when the text area is hidden, because linkSlots returns nothing then.
    int childCount() const override { return access_ ? int(access_->linkSlots().size()) : 0; }
    QAccessibleInterface* child(int index) const override {
        if (!access_ || index < 0)
            return nullptr;
        // SceneAccess::child caches per slot, so the same link gets the same interface on each
        // call, and indexOfChild can compare pointers.
        const std::vector<int> links = access_->linkSlots();
        return index < int(links.size()) ? access_->child(links[std::size_t(index)]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    // rect() of a child is in global coordinates, like x and y; the first link in reading order
    // that holds the point wins.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : nullptr;
    }

    // The page cannot be selected, so every selection query reports none.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return access_ ? access_->caret() : 0; }
    void setCursorPosition(int position) override {
        if (access_)
            access_->setCaret(position);
    }
    // Clamps to the text. With size 10: start -3 and end 4 give 0 to 4, end -1 runs to the end,
    // and an end below start gives empty.
    QString text(int start, int end) const override {
        if (!access_)
            return {};
        const article::ReadingText& r = access_->reading();
        const qint64 from = std::clamp<qint64>(start, 0, r.size());
        const qint64 to = end < 0 ? r.size() : std::clamp<qint64>(end, from, r.size());
        return r.text().mid(from, to - from);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return answer(offset, type, &article::ReadingText::at, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return answer(offset, type, &article::ReadingText::before, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return answer(offset, type, &article::ReadingText::after, start, end);
    }
    int characterCount() const override { return access_ ? access_->reading().size() : 0; }
    QRect characterRect(int offset) const override {
        return access_ ? onScreen(*access_, access_->characterRect(offset)) : QRect();
    }
    int offsetAtPoint(const QPoint& point) const override {
        return access_ ? access_->characterAt(inScene(*access_, point)) : -1;
    }
    void scrollToSubstring(int start, int) override {
        if (access_)
            access_->scrollToCharacter(start);
    }
    // No text attributes; each offset is its own one-character run.
    QString attributes(int offset, int* start, int* end) const override {
        *start = offset;
        *end = offset + 1;
        return {};
    }

private:
    using Ask =
        article::ReadingText::Span (article::ReadingText::*)(int, article::ReadingText::Unit) const;
    // Shared by the at, before and after queries: ask picks the ReadingText member, and start and
    // end are zeroed first, so a dead SceneAccess yields an empty span.
    QString answer(int offset, QAccessible::TextBoundaryType type, Ask ask, int* start,
                   int* end) const {
        *start = *end = 0;
        if (!access_)
            return {};
        const article::ReadingText& r = access_->reading();
        // -1 asks about the caret, as the text interface has it.
        const auto span = (r.*ask)(offset == -1 ? access_->caret() : offset, unitOf(type));
        *start = span.start;
        *end = span.end;
        return r.slice(span);
    }
};

// The main window and its screen are made hidden, shown once the intro
// goes, and the accessibility bridge then tells only that they are showing,
// never that they are visible: a screen reader that met them hidden would
// keep them invisible for good (its flat review stays blank). They are
// reported visible from the start; while hidden, the main window is never
// the active window a screen reader reviews.
QAccessible::State shownFromTheStart(QAccessible::State s) {
    s.invisible = false;
    s.offscreen = false;
    return s;
}

// The navigation screen: the things to choose and the article.
class SceneViewAccessible : public QAccessibleWidget {
public:
    explicit SceneViewAccessible(QWidget* view) : QAccessibleWidget(view, QAccessible::Pane) {}
    // Rubrics, items and the article in targets() order; links are left out because they belong to
    // the article.
    std::vector<int> choices() const {
        std::vector<int> all;
        if (screenAccess)
            for (const SceneTarget& t : screenAccess->targets())
                if (t.kind != SceneTarget::Link)
                    all.push_back(t.slot);
        return all;
    }
    int childCount() const override { return int(choices().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<int> all = choices();
        if (!screenAccess || index < 0 || index >= int(all.size()))
            return nullptr;
        return screenAccess->child(all[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<int> all = choices();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (screenAccess->child(all[i]) == child)
                return int(i);
        return -1;
    }
    // Scans from the last child back, so where rectangles overlap, the one listed later (the
    // article after the rubrics and items) is found first.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = childCount() - 1; i >= 0; --i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        // Named by the main window's title.
        return t == QAccessible::Name ? widget()->window()->windowTitle()
                                      : QAccessibleWidget::text(t);
    }
    // Met hidden under the intro, as the main window is.
    QAccessible::State state() const override {
        return shownFromTheStart(QAccessibleWidget::state());
    }
};

// The main window, visible to a screen reader from the start.
class MainWindowAccessible : public QAccessibleWidget {
public:
    explicit MainWindowAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}
    QAccessible::State state() const override {
        return shownFromTheStart(QAccessibleWidget::state());
    }
};

// Qt asks this factory for every object it meets. Only the view and the main window get their own
// interfaces here; returning null leaves all others to Qt's default handling.
QAccessibleInterface* sceneFactory(const QString&, QObject* object) {
    if (!screenAccess)
        return nullptr;
    if (object == screenAccess->form().view())
        return new SceneViewAccessible(screenAccess->form().view());
    if (object == &screenAccess->form())
        return new MainWindowAccessible(&screenAccess->form());
    return nullptr;
}

} // namespace

struct SceneAccess::Rows {
    // Starts all-ones, so the first rows() call rebuilds unless generation() returns that very
    // value.
    quint64 generation = ~0ull;
    std::vector<article::PageList::TextRow> rows;
    article::ReadingText reading;
};

// Publishes this instance to sceneFactory through the file's global; the most recently constructed
// one is the one used.
SceneAccess::SceneAccess(TForm1& form) : form_(form) {
    screenAccess = this;
    // The screen taking the keyboard back (a window closed over it) tells
    // what has the focus on it.
    form_.installEventFilter(this);
}

// Every child interface registered by child() is removed from Qt's registry here. The global is
// cleared only if it still points to this instance.
SceneAccess::~SceneAccess() {
    for (const unsigned id : std::as_const(children_))
        QAccessible::deleteAccessibleInterface(id);
    if (screenAccess == this)
        screenAccess = nullptr;
}

void installSceneAccessibility() {
    QAccessible::installFactory(&sceneFactory);
}

QRect SceneAccess::pageRect() const {
    return form_.Panel1().rect;
}

// Titles are cached per article name as given, so the issue is read once for each spelling.
QString SceneAccess::title(const QString& article) const {
    auto it = titles_.find(article);
    if (it == titles_.end())
        it = titles_.insert(article, article::articleTitle(form_.issue(), article));
    return *it;
}

QString SceneAccess::articleName() const {
    const QString current = form_.engine().history().CurrentArticle;
    return current.isEmpty() ? QString() : title(current);
}

// Rubric slots run from 1 to PocetRubrik and map to Rubriky[slot - 1]. Article names are compared
// without regard to case.
bool SceneAccess::isCurrent(int slot) const {
    navigation::Navigation& nav = form_.navigation();
    if (slot < 1 || slot > nav.PocetRubrik)
        return false;
    const QString shown = form_.engine().history().CurrentArticle;
    return !shown.isEmpty() &&
           nav.Rubriky[std::size_t(slot - 1)].Clanek.compare(shown, Qt::CaseInsensitive) == 0;
}

// n is an index into Links. A text link is named by its visible words; otherwise the name is built
// from Kind, compared in ASCII upper case, and from the first target.
QString SceneAccess::linkName(int n) const {
    const article::TLink& link = form_.engine().links().Links[std::size_t(n)];
    if (!link.picture && !link.Shown.trimmed().isEmpty())
        return link.Shown.trimmed();
    // A picture is read as what it leads to, named as a person would.
    const QString kind = config::asciiUpper(link.Kind);
    const QString& first = link.Targets[0];
    const auto caption = [this](const QString& picture) {
        const QString c = form_.issue().ini(QStringLiteral("Pictures"), picture);
        return c.isEmpty() ? picture : c;
    };
    if (kind == u"CLANEK")
        return QStringLiteral("Článek: %1").arg(title(first));
    if (kind == u"PICFS") {
        // An empty second target means one picture, so the singular label is used.
        const bool one = link.Targets[1].isEmpty();
        return QStringLiteral("%1: %2").arg(
            one ? QStringLiteral("Obrázek") : QStringLiteral("Obrázky"), caption(first));
    }
    if (kind == u"VIDEO")
        return QStringLiteral("Video: %1").arg(first);
    if (kind == u"ZVUK")
        return QStringLiteral("Zvuk: %1").arg(first);
    if (kind == u"ARCHIV")
        return QStringLiteral("Archiv: %1").arg(first);
    if (kind == u"WEB")
        return QStringLiteral("Stránka: %1").arg(first);
    // Any other kind: a picture is named by its caption and a text link by its first target.
    return link.picture ? QStringLiteral("Obrázek: %1").arg(caption(link.Shown)) : first;
}

// Converts page coordinates to scene coordinates. Example: with the panel at (100, 50) and
// TxtImageTop at -200, page point (10, 250) lands at scene (106, 100).
QPoint SceneAccess::pageOrigin() const {
    const QRect panel = form_.Panel1().rect;
    return {panel.left() - 4, panel.top() + form_.engine().scroll().TxtImageTop};
}

// Right and Bottom are taken as the far edges, so the width is Right - Left.
QRect SceneAccess::linkRect(int n) const {
    const article::TLink& link = form_.engine().links().Links[std::size_t(n)];
    return QRect(link.Left, link.Top, link.Right - link.Left, link.Bottom - link.Top)
        .translated(pageOrigin());
}

// The slot is kFirstLink plus the index in Links, including the gaps left by unused entries, so a
// slot always maps back to its Links entry.
std::vector<int> SceneAccess::linkSlots() const {
    std::vector<int> found;
    if (!form_.Panel1().visible)
        return found;
    const auto& links = form_.engine().links().Links;
    for (std::size_t n = 0; n < links.size(); ++n)
        if (links[n].Used)
            found.push_back(kFirstLink + int(n));
    return found;
}

// Rebuilt on every call in the order rubrics, items, article, links. step() scans this list in
// order and compares slot numbers, so the list order and the slot order must agree.
std::vector<SceneTarget> SceneAccess::targets() const {
    std::vector<SceneTarget> all;
    navigation::Navigation& nav = form_.navigation();
    for (int n = 1; n <= nav.PocetRubrik; ++n) {
        screen::SceneControl* control = nav.RubrikaObr[std::size_t(n - 1)];
        if (!control || !control->visible)
            continue;
        const QString name = title(nav.Rubriky[std::size_t(n - 1)].Clanek);
        // Pressing calls the control's onClick only if one is set.
        all.push_back({SceneTarget::Rubric, n, name, control->rect, [control] {
                           if (control->onClick)
                               control->onClick();
                       }});
    }
    for (const auto& control : form_.scene().controls()) {
        if (!control->visible || !control->name.startsWith(u"Item_"))
            continue;
        // The control's tag is the item number, used both in its slot and in readItem.
        const int n = control->tag;
        screen::SceneControl* c = control.get();
        // A picture show's hint is its first picture: it is named for what
        // it shows, as the site export names it.
        auto name = itemNames_.find(n);
        // Names are cached per item number, so the item file is read once.
        if (name == itemNames_.end()) {
            const auto def = config::readItem(form_.issue(), QString::number(n));
            name = itemNames_.insert(n, def && config::asciiUpper(def->command) == u"DMPICFS"
                                            ? QStringLiteral("Obrázky")
                                            : control->hint);
        }
        all.push_back({SceneTarget::Item, kFirstItem + n, *name, control->rect, [c] {
                           if (c->onClick)
                               c->onClick();
                       }});
    }
    // The article and its links appear only while the text area is visible and an article is
    // loaded.
    if (form_.Panel1().visible && !form_.engine().history().CurrentArticle.isEmpty()) {
        all.push_back({SceneTarget::Article, kArticle, articleName(), pageRect(), [] {}});
        for (const int slot : linkSlots()) {
            const int n = slot - kFirstLink;
            all.push_back({SceneTarget::Link, slot, linkName(n), linkRect(n),
                           [this, n] { form_.engine().followLink(n); }});
        }
    }
    return all;
}

// Builds the whole target list and moves the match out; this returns empty for -1 or for a slot
// gone from the screen.
std::optional<SceneTarget> SceneAccess::target(int slot) const {
    for (SceneTarget& t : targets())
        if (t.slot == slot)
            return std::move(t);
    return std::nullopt;
}

// Only one slot can hold focus, and it counts only while the main window is active.
bool SceneAccess::hasFocus(int slot) const {
    if (slot != focused_ || !form_.isActiveWindow())
        return false;
    // The screen takes keys as a window, with no widget of it focused.
    const QWidget* f = QApplication::focusWidget();
    return !f || f == &form_ || f == form_.view();
}

// Tab and Shift+Tab over targets(), wrapping at both ends. Example: with focus -1, forward goes to
// the first target whose slot is above -1 and back goes to the last target; past the end, forward
// returns to the front.
void SceneAccess::step(bool forward) {
    const std::vector<SceneTarget> all = targets();
    if (all.empty())
        return;
    // The next in reading order from where the focus was, even when that
    // is gone (a link of the page before).
    const SceneTarget* next = nullptr;
    if (forward) {
        for (const SceneTarget& t : all)
            if (t.slot > focused_) {
                next = &t;
                break;
            }
        if (!next)
            next = &all.front();
    } else {
        for (auto t = all.rbegin(); t != all.rend(); ++t)
            if (t->slot < focused_ || focused_ < 0) {
                next = &*t;
                break;
            }
        if (!next)
            next = &all.back();
    }
    focused_ = next->slot;
    if (next->kind == SceneTarget::Link) {
        // Into sight, with a little of the page around it.
        const QRect panel = form_.Panel1().rect;
        const QRect link = next->rect;
        // Example: with the panel top at 50 and the link top at 30, scrollBy(40) brings the link
        // down to 20 px below the panel top.
        if (link.top() < panel.top())
            form_.engine().scrollBy(panel.top() - link.top() + 20);
        else if (link.bottom() > panel.bottom())
            form_.engine().scrollBy(-(link.bottom() - panel.bottom() + 20));
    }
    // The ring is read from target() after the scroll, so it follows the link's new place.
    showFocus();
    tellFocus();
}

// False when nothing is focused or the focused slot is gone, so the caller can handle the key
// itself.
bool SceneAccess::press() {
    const auto t = target(focused_);
    if (!t)
        return false;
    t->press();
    return true;
}

// The ring of a link is clipped to the text area. The view is repainted only when the ring really
// changes.
void SceneAccess::showFocus() {
    const auto t = focused_ < 0 ? std::nullopt : target(focused_);
    QRect ring = t ? t->rect : QRect();
    if (t && t->kind == SceneTarget::Link)
        ring = ring.intersected(form_.Panel1().rect);
    if (ring != form_.scene().focusRing) {
        form_.scene().focusRing = ring;
        form_.view()->update();
    }
}

// Sent only while an assistive client is listening and the screen itself holds the keyboard.
void SceneAccess::tellFocus() {
    if (!QAccessible::isActive() || !hasFocus(focused_) || !target(focused_))
        return;
    QAccessibleEvent event(child(focused_), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

bool SceneAccess::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::WindowActivate) &&
        QAccessible::isActive()) {
        // After Qt has told of the screen itself: then what has the focus
        // on it, or the article, so that the focus always lands somewhere.
        QTimer::singleShot(0, this, [this] {
            // If the remembered slot is gone, focus falls to the article, then to the first
            // target, then to -1 when there is nothing.
            if (!target(focused_)) {
                const std::vector<SceneTarget> all = targets();
                focused_ = target(kArticle) ? kArticle : (all.empty() ? -1 : all.front().slot);
            }
            showFocus();
            tellFocus();
        });
    }
    // Never swallows the event; it only schedules the report.
    return QObject::eventFilter(watched, event);
}

// Built on first use and rebuilt whenever the page list's generation changes, so the rows and
// reading text always match the page now laid out.
const SceneAccess::Rows& SceneAccess::rows() const {
    const article::PageList& list = form_.engine().pageList();
    if (!rows_)
        rows_ = std::make_unique<Rows>();
    if (rows_->generation != list.generation()) {
        rows_->generation = list.generation();
        rows_->rows = list.textRows();
        QStringList texts;
        for (const auto& row : rows_->rows)
            texts << row.text;
        rows_->reading = article::ReadingText(texts);
    }
    return *rows_;
}

const article::ReadingText& SceneAccess::reading() const {
    return rows().reading;
}

// The offset is clamped to 0 to size, and the page is scrolled so the caret stays visible.
void SceneAccess::setCaret(int offset, bool tell) {
    caret_ = std::clamp(offset, 0, reading().size());
    scrollToCharacter(caret_);
    if (tell && QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(child(kArticle), caret_);
        QAccessible::updateAccessibility(&event);
    }
}

// Caret keys count only while a screen reader is active and the article has focus; returning false
// leaves the key to the screen's other handlers.
bool SceneAccess::caretKey(QKeyEvent* e) {
    if (!QAccessible::isActive() || !hasFocus(kArticle))
        return false;
    const article::ReadingText& r = reading();
    const Rows& all = rows();
    if (all.rows.empty())
        return false;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const int row = r.rowAt(caret_);
    const int column = caret_ - r.rowStart(row);
    // A row ends one before the next row's start; the last row ends at the end of the text.
    const auto rowEnd = [&](int n) {
        return n + 1 < r.rowCount() ? r.rowStart(n + 1) - 1 : r.size();
    };
    // Keeps the column on another row, capped at its end. Example: column 7 on a row starting at
    // 20 and ending at 24 gives 24.
    const auto inRow = [&](int n) { return std::min(r.rowStart(n) + column, rowEnd(n)); };
    // The row a page away: the first whose top is a text area's height
    // from this one's.
    const auto pageAway = [&](int direction) {
        // A page is the text area's height less 40 px, and never under 20 px. Example: a 300 px
        // panel steps 260 px.
        const int height = std::max(form_.Panel1().rect.height() - 40, 20);
        const int top = all.rows[std::size_t(row)].rect.top() + direction * height;
        int n = row;
        // Walks row by row until a row's top reaches the target height or the text runs out.
        while (n + direction >= 0 && n + direction < r.rowCount() &&
               (direction > 0 ? all.rows[std::size_t(n)].rect.top() < top
                              : all.rows[std::size_t(n)].rect.top() > top))
            n += direction;
        return n;
    };
    int to = caret_;
    switch (e->key()) {
    case Qt::Key_Up:
        to = row > 0 ? inRow(row - 1) : caret_;
        break;
    case Qt::Key_Down:
        to = row + 1 < r.rowCount() ? inRow(row + 1) : caret_;
        break;
    case Qt::Key_PageUp:
        to = inRow(pageAway(-1));
        break;
    case Qt::Key_PageDown:
        to = inRow(pageAway(1));
        break;
    case Qt::Key_Left:
        if (!ctrl) {
            // At offset 0 this asks for -1, which setCaret clamps back to 0.
            to = caret_ - 1;
        } else {
            // To this word's start, or from a word's start to the one before.
            const int start = r.at(caret_, article::ReadingText::Word).start;
            to = start < caret_ ? start : r.before(caret_, article::ReadingText::Word).start;
        }
        break;
    case Qt::Key_Right:
        // Ctrl+Right goes to the end of the word holding the caret.
        to = ctrl ? r.at(caret_, article::ReadingText::Word).end : caret_ + 1;
        break;
    case Qt::Key_Home:
        to = ctrl ? 0 : r.rowStart(row);
        break;
    case Qt::Key_End:
        to = ctrl ? r.size() : rowEnd(row);
        break;
    default:
        return false;
    }
    setCaret(to, true);
    return true;
}

// Each row's edges are the x positions of its character boundaries. Example: edges {0, 6, 12} give
// character 1 the range 6 to 12. The last boundary has no right neighbour, so it gets a width of
// 1.
QRect SceneAccess::characterRect(int n) const {
    const Rows& r = rows();
    if (r.rows.empty())
        return {};
    const int i = r.reading.rowAt(n);
    const auto& row = r.rows[std::size_t(i)];
    const int at = std::clamp(n - r.reading.rowStart(i), 0, int(row.edges.size()) - 1);
    const int left = row.edges[std::size_t(at)];
    const int right = at + 1 < int(row.edges.size()) ? row.edges[std::size_t(at + 1)] : left;
    return QRect(left, row.rect.top(), std::max(right - left, 1), row.rect.height())
        .translated(pageOrigin());
}

// Finds the row whose vertical range holds the point, then the character whose edges enclose x.
// Returns -1 above, below or beside the text.
int SceneAccess::characterAt(QPoint p) const {
    const Rows& r = rows();
    const QPoint page = p - pageOrigin();
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        const auto& row = r.rows[i];
        if (page.y() < row.rect.top() || page.y() > row.rect.bottom())
            continue;
        for (std::size_t c = 0; c + 1 < row.edges.size(); ++c)
            if (page.x() >= row.edges[c] && page.x() < row.edges[c + 1])
                return r.reading.rowStart(int(i)) + int(c);
    }
    return -1;
}

// Does nothing when the character is already inside the panel or has no rectangle. Example: with
// the panel top at 50 and the character top at 10, scrollBy(48) moves it to 58.
void SceneAccess::scrollToCharacter(int n) {
    const QRect at = characterRect(n);
    const QRect panel = form_.Panel1().rect;
    if (at.isEmpty() || (at.top() >= panel.top() && at.bottom() <= panel.bottom()))
        return;
    // As little as keeps the row in sight, with a little of the page
    // around it.
    if (at.top() < panel.top())
        form_.engine().scrollBy(panel.top() + 8 - at.top());
    else
        form_.engine().scrollBy(panel.bottom() - 8 - at.bottom());
}

// One interface per slot. registerAccessibleInterface gives ownership to Qt's registry, and
// SceneAccess keeps only the id; deleteAccessibleInterface ends it.
QAccessibleInterface* SceneAccess::child(int slot) {
    if (const auto it = children_.find(slot); it != children_.end())
        return QAccessible::accessibleInterface(*it);
    QAccessibleInterface* made =
        slot == kArticle ? static_cast<QAccessibleInterface*>(new ArticleAccessible(*this))
                         : new TargetAccessible(*this, slot);
    children_.insert(slot, QAccessible::registerAccessibleInterface(made));
    return made;
}

// Links of the new page get fresh interfaces with the same slot numbers.
void SceneAccess::dropLinks() {
    // A screen reader holding a link of the page before holds nothing now,
    // not the link in the same place of this page.
    for (auto it = children_.begin(); it != children_.end();)
        if (it.key() >= kFirstLink) {
            QAccessible::deleteAccessibleInterface(*it);
            it = children_.erase(it);
        } else {
            ++it;
        }
}

// A new article is recognised by its name or by the history depth, so a step back to the same
// article also counts as an opening.
void SceneAccess::pageChanged() {
    // The focus on a link of the page before stays where that link was, so
    // that Tab goes on with the first link of the new page.
    if (focused_ >= kFirstLink)
        focused_ = kArticle;
    dropLinks();
    showFocus();
    const QString article = form_.engine().history().CurrentArticle;
    const int depth = form_.engine().history().GetCountHF();
    if (article != shownArticle_ || depth != shownDepth_) {
        shownArticle_ = article;
        shownDepth_ = depth;
        // Once the opening is over (a step back scrolls to its place after
        // the page is laid out).
        QTimer::singleShot(0, this, platform::outsideGuiWait(this, [this] { articleOpened(); }));
    } else {
        // The same article laid out again keeps the caret, clamped to the possibly shorter text.
        caret_ = std::min(caret_, reading().size());
    }
    if (!QAccessible::isActive())
        return;
    // Tells screen readers that the screen's children changed.
    QAccessibleEvent reorder(form_.view(), QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

// Dropping the cached document makes the next child(kArticle) create a new one, with the new name.
void SceneAccess::articleOpened() {
    // Another article is another document to a screen reader, named anew.
    if (const auto it = children_.find(kArticle); it != children_.end()) {
        QAccessible::deleteAccessibleInterface(*it);
        children_.erase(it);
    }
    // The caret at the hit, or on the first row in the text area.
    const QPoint top = caretHint_.value_or(QPoint(0, form_.engine().scroll().TxtImageTop * -1));
    caretHint_.reset();
    caret_ = 0;
    const Rows& r = rows();
    // The first row reaching that height holds the caret. Within it, the caret moves past each
    // character whose right edge lies at or left of the hint's x.
    for (std::size_t i = 0; i < r.rows.size(); ++i)
        if (r.rows[i].rect.bottom() >= top.y()) {
            caret_ = r.reading.rowStart(int(i));
            const auto& edges = r.rows[i].edges;
            for (std::size_t c = 0; c + 1 < edges.size() && edges[c + 1] <= top.x(); ++c)
                ++caret_;
            break;
        }
    // A reader at the keyboard, or listening, goes on reading in it.
    if (focused_ >= 0 || QAccessible::isActive()) {
        focused_ = kArticle;
        showFocus();
        tellFocus();
    }
}

void SceneAccess::scrolled() {
    // Only a link moves with the page.
    if (focused_ >= kFirstLink)
        showFocus();
    if (!QAccessible::isActive())
        return;
    // Screen readers are told that the article's visible text changed after a scroll.
    QAccessibleEvent moved(child(kArticle), QAccessible::VisibleDataChanged);
    QAccessible::updateAccessibility(&moved);
}

} // namespace vellora::app
