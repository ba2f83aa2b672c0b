// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/SceneAccess.h"

#include "app/TForm1.h"
#include "config/ScreenDefs.h"
#include "config/Text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>

namespace vellora::app {

namespace {

SceneAccess* theAccess = nullptr;

constexpr int kFirstItem = 100, kFirstLink = 1000;

QRect onScreen(SceneAccess& access, const QRect& scene) {
    screen::SceneView* view = access.form().view();
    const QRect widget = view->toWidget(scene);
    return QRect(view->mapToGlobal(widget.topLeft()), widget.size());
}

QPoint inScene(SceneAccess& access, QPoint global) {
    screen::SceneView* view = access.form().view();
    return view->toScene(view->mapFromGlobal(global));
}

// A part of the navigation screen that is no widget: a leaf under the
// screen's own interface.
class SceneChild : public QAccessibleInterface {
public:
    explicit SceneChild(SceneAccess& access) : access_(&access) {}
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
    TargetAccessible(SceneAccess& access, int slot) : SceneChild(access), slot_(slot) {}
    bool isValid() const override { return target().has_value(); }
    QString text(QAccessible::Text t) const override {
        const auto target = this->target();
        return target && t == QAccessible::Name ? target->name : QString();
    }
    QRect rect() const override {
        const auto target = this->target();
        return target ? onScreen(*access_, target->rect) : QRect();
    }
    QAccessible::Role role() const override {
        const auto target = this->target();
        return target && target->kind == SceneTarget::Link ? QAccessible::Link
                                                           : QAccessible::Button;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.focused = access_ && access_->focused() == slot_;
        s.invisible = !isValid();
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
        // reader, and the caller must have its answer first.
        QTimer::singleShot(0, access_.data(), [access = access_, slot = slot_] {
            if (access)
                if (const auto target = access->target(slot))
                    target->press();
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    std::optional<SceneTarget> target() const {
        return access_ ? access_->target(slot_) : std::nullopt;
    }
    int slot_;
};

// The article on show, read as a document.
class ArticleAccessible : public SceneChild, public QAccessibleTextInterface {
public:
    explicit ArticleAccessible(SceneAccess& access) : SceneChild(access) {}
    bool isValid() const override { return access_; }
    QString text(QAccessible::Text t) const override {
        if (!access_)
            return {};
        if (t == QAccessible::Name)
            return access_->articleName();
        return t == QAccessible::Value ? access_->text() : QString();
    }
    QRect rect() const override {
        return access_ ? onScreen(*access_, access_->pageRect()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Document; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : nullptr;
    }

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return cursor_; }
    void setCursorPosition(int position) override {
        cursor_ = position;
        if (access_)
            access_->scrollToCharacter(position);
    }
    QString text(int start, int end) const override {
        return access_ ? access_->text().mid(start, end - start) : QString();
    }
    int characterCount() const override { return access_ ? int(access_->text().size()) : 0; }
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
    QString attributes(int offset, int* start, int* end) const override {
        *start = offset;
        *end = offset + 1;
        return {};
    }

private:
    int cursor_ = 0;
};

// The navigation screen: the article and the things to choose.
class SceneViewAccessible : public QAccessibleWidget {
public:
    explicit SceneViewAccessible(QWidget* view) : QAccessibleWidget(view, QAccessible::Pane) {}
    int childCount() const override { return theAccess ? int(theAccess->targets().size()) + 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        if (!theAccess || index < 0)
            return nullptr;
        if (index == 0)
            return theAccess->child(0);
        const std::vector<SceneTarget> all = theAccess->targets();
        return index <= int(all.size()) ? theAccess->child(all[std::size_t(index - 1)].slot)
                                        : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = childCount() - 1; i >= 0; --i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->window()->windowTitle()
                                      : QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* sceneFactory(const QString&, QObject* object) {
    if (theAccess && object == theAccess->form().view())
        return new SceneViewAccessible(theAccess->form().view());
    return nullptr;
}

} // namespace

struct SceneAccess::Rows {
    quint64 generation = ~0ull;
    std::vector<article::PageList::TextRow> rows;
    std::vector<int> starts; // offset of each row in the text
    QString text;
};

SceneAccess::SceneAccess(TForm1& form) : form_(form) {
    theAccess = this;
}

SceneAccess::~SceneAccess() {
    for (const unsigned id : std::as_const(children_))
        QAccessible::deleteAccessibleInterface(id);
    if (theAccess == this)
        theAccess = nullptr;
}

void installSceneAccessibility() {
    QAccessible::installFactory(&sceneFactory);
}

QRect SceneAccess::pageRect() const {
    return form_.Panel1().rect;
}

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

QPoint SceneAccess::pageOrigin() const {
    const QRect panel = form_.Panel1().rect;
    return {panel.left() - 4, panel.top() + form_.engine().scroll().TxtImageTop};
}

QRect SceneAccess::linkRect(int n) const {
    const article::TLink& link = form_.engine().links().Links[std::size_t(n)];
    return QRect(link.Left, link.Top, link.Right - link.Left, link.Bottom - link.Top)
        .translated(pageOrigin());
}

std::vector<SceneTarget> SceneAccess::targets() const {
    std::vector<SceneTarget> all;
    navigation::Navigation& nav = form_.navigation();
    for (int n = 1; n <= nav.PocetRubrik; ++n) {
        screen::SceneControl* control = nav.RubrikaObr[std::size_t(n - 1)];
        if (!control || !control->visible)
            continue;
        const QString name = title(nav.Rubriky[std::size_t(n - 1)].Clanek);
        all.push_back({SceneTarget::Rubric, n, name, control->rect, [control] {
                           if (control->onClick)
                               control->onClick();
                       }});
    }
    for (const auto& control : form_.scene().controls()) {
        if (!control->visible || !control->name.startsWith(u"Item_"))
            continue;
        const int n = control->tag;
        screen::SceneControl* c = control.get();
        // A picture show's hint is its first picture: it is named for what
        // it shows, as the site export names it.
        auto name = itemNames_.find(n);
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
    if (form_.Panel1().visible) {
        const auto& links = form_.engine().links().Links;
        for (std::size_t n = 0; n < links.size(); ++n) {
            const article::TLink& link = links[n];
            if (!link.Used)
                continue;
            const QString name = link.picture || link.Shown.trimmed().isEmpty()
                                     ? QStringLiteral("%1 %2").arg(link.Kind, link.Targets[0])
                                     : link.Shown.trimmed();
            all.push_back({SceneTarget::Link, kFirstLink + int(n), name, linkRect(int(n)),
                           [this, n] { form_.engine().followLink(int(n)); }});
        }
    }
    return all;
}

std::optional<SceneTarget> SceneAccess::target(int slot) const {
    for (SceneTarget& t : targets())
        if (t.slot == slot)
            return std::move(t);
    return std::nullopt;
}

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
        if (link.top() < panel.top())
            form_.engine().scrollBy(panel.top() - link.top() + 20);
        else if (link.bottom() > panel.bottom())
            form_.engine().scrollBy(-(link.bottom() - panel.bottom() + 20));
    }
    showFocus();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(child(focused_), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

bool SceneAccess::press() {
    const auto t = target(focused_);
    if (!t)
        return false;
    t->press();
    return true;
}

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

const SceneAccess::Rows& SceneAccess::rows() const {
    const article::PageList& list = form_.engine().pageList();
    if (!rows_)
        rows_ = std::make_unique<Rows>();
    if (rows_->generation != list.generation()) {
        rows_->generation = list.generation();
        rows_->rows = list.textRows();
        rows_->starts.clear();
        rows_->text.clear();
        for (const auto& row : rows_->rows) {
            if (!rows_->text.isEmpty())
                rows_->text += u'\n';
            rows_->starts.push_back(int(rows_->text.size()));
            rows_->text += row.text;
        }
    }
    return *rows_;
}

QString SceneAccess::text() const {
    return rows().text;
}

QRect SceneAccess::characterRect(int n) const {
    const Rows& r = rows();
    for (std::size_t i = r.rows.size(); i-- > 0;) {
        if (n < r.starts[i])
            continue;
        const auto& row = r.rows[i];
        const int at = std::min(n - r.starts[i], int(row.edges.size()) - 1);
        const int left = row.edges[std::size_t(at)];
        const int right = at + 1 < int(row.edges.size()) ? row.edges[std::size_t(at + 1)] : left;
        return QRect(left, row.rect.top(), std::max(right - left, 1), row.rect.height())
            .translated(pageOrigin());
    }
    return {};
}

int SceneAccess::characterAt(QPoint p) const {
    const Rows& r = rows();
    const QPoint page = p - pageOrigin();
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        const auto& row = r.rows[i];
        if (page.y() < row.rect.top() || page.y() > row.rect.bottom())
            continue;
        for (std::size_t c = 0; c + 1 < row.edges.size(); ++c)
            if (page.x() >= row.edges[c] && page.x() < row.edges[c + 1])
                return r.starts[i] + int(c);
    }
    return -1;
}

void SceneAccess::scrollToCharacter(int n) {
    const QRect at = characterRect(n);
    const QRect panel = form_.Panel1().rect;
    if (at.isEmpty() || panel.contains(at))
        return;
    form_.engine().scrollBy(panel.top() + 20 - at.top());
}

QAccessibleInterface* SceneAccess::child(int slot) {
    if (const auto it = children_.find(slot); it != children_.end())
        return QAccessible::accessibleInterface(*it);
    QAccessibleInterface* made =
        slot == 0 ? static_cast<QAccessibleInterface*>(new ArticleAccessible(*this))
                  : new TargetAccessible(*this, slot);
    children_.insert(slot, QAccessible::registerAccessibleInterface(made));
    return made;
}

void SceneAccess::pageChanged() {
    // The focus on a link of the page before stays where that link was, so
    // that Tab goes on with the first link of the new page.
    if (focused_ >= kFirstLink)
        focused_ = kFirstLink - 1;
    showFocus();
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent reorder(form_.view(), QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
    QAccessibleTextUpdateEvent text(child(0), 0, QString(), this->text());
    QAccessible::updateAccessibility(&text);
}

void SceneAccess::scrolled() {
    // Only a link moves with the page.
    if (focused_ >= kFirstLink)
        showFocus();
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent moved(child(0), QAccessible::VisibleDataChanged);
    QAccessible::updateAccessibility(&moved);
}

} // namespace vellora::app
