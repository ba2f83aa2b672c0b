// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/SearchBar.h"

#include "screen/Announce.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>
#include <thread>

namespace vellora::app {

namespace {

// The role under which each list item keeps its hit as rich text for HitDelegate, one above
// Qt::UserRole so it stays clear of Qt's own roles.
constexpr int kHitRole = Qt::UserRole + 1;

// A hit as rich text: the article, then the line with the words marked.
QString hitHtml(const article::ArticleIndex::Hit& hit) {
    QString line;
    int at = 0;
    // Marks are taken in order, and one that starts inside text already marked is skipped whole:
    // with marks (1,2) and (2,2) in "abcdef", only "bc" is marked and "def" follows plain.
    for (const auto& [start, length] : hit.marks) {
        if (start < at)
            continue;
        line += hit.text.mid(at, start - at).toHtmlEscaped() +
                QStringLiteral("<span style=\"background:#806000;color:#ffff00\">") +
                hit.text.mid(start, length).toHtmlEscaped() + QStringLiteral("</span>");
        at = start + length;
    }
    // The text after the last mark is escaped like the rest, so the hit's own characters never
    // read as markup.
    line += hit.text.mid(at).toHtmlEscaped();
    return QStringLiteral("<b>%1</b>: %2").arg(hit.title.toHtmlEscaped(), line);
}

class HitDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Qt draws the cell's background and selection with its text cleared, then the rich text
        // is laid over it from the cell's corner, clipped to the cell.
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString html = index.data(kHitRole).toString();
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        QTextDocument doc;
        doc.setDefaultFont(o.font);
        doc.setDefaultStyleSheet(QStringLiteral("body { color: #e0e0e0; }"));
        doc.setHtml(QStringLiteral("<body>%1</body>").arg(html));
        p->save();
        p->translate(o.rect.topLeft());
        p->setClipRect(QRect(QPoint(0, 0), o.rect.size()));
        doc.drawContents(p);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The cell is as wide as the rich text laid out unwrapped, and as tall as that layout.
        QTextDocument doc;
        doc.setDefaultFont(option.font);
        doc.setHtml(index.data(kHitRole).toString());
        return QSize(int(doc.idealWidth()), int(doc.size().height()));
    }
};

} // namespace

SearchBar::SearchBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SearchBar"));
    setAutoFillBackground(true);
    // The scene's colours: the text area's black, its yellow and white.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(16, 16, 32));
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Highlight, QColor(64, 64, 128));
    setPalette(pal);
    field_ = new QLineEdit(this);
    field_->setAccessibleName(QStringLiteral("Hledat"));
    field_->setPlaceholderText(QStringLiteral("Hledat v čísle…"));
    list_ = new QListWidget(this);
    list_->setAccessibleName(QStringLiteral("Nalezené řádky"));
    list_->setItemDelegate(new HitDelegate(list_));
    // The list takes the focus only by a click or by Down from the field, never by Tab.
    list_->setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(field_);
    layout->addWidget(list_);
    connect(field_, &QLineEdit::textChanged, this, [this] { search(); });
    connect(list_, &QListWidget::itemClicked, this, [this] {
        current_ = list_->currentRow();
        openCurrent();
    });
    field_->installEventFilter(this);
    list_->installEventFilter(this);
    // Each result restarts the timer, so the count is spoken once, 600 ms after the last one, and
    // not while the field is empty or the bar hidden.
    countTimer_.setSingleShot(true);
    countTimer_.setInterval(600);
    connect(&countTimer_, &QTimer::timeout, this, [this] {
        if (isVisible() && !field_->text().isEmpty())
            screen::announce(this, countText(hits_.size()));
    });
    hide();
}

void SearchBar::setIndex(std::shared_ptr<const article::ArticleIndex> index) {
    index_ = std::move(index);
    // Hits found in the old index are sought again in the new one.
    if (isVisible())
        search();
}

void SearchBar::open(const QRect& area) {
    area_ = area;
    list_->show();
    setGeometry(area);
    QFont f = font();
    // The text grows with the area: 440 pixels of height give 20-pixel letters, and anything under
    // 264 stays at 12.
    f.setPixelSize(std::max(12, area.height() / 22));
    setFont(f);
    show();
    raise();
    field_->setFocus();
    field_->selectAll();
    // Text kept from before fires no textChanged, so its hits are sought here.
    if (!field_->text().isEmpty())
        search();
}

// Czech counting has four forms: none, one, 2 to 4, and 5 and above; 3 gives "3 nalezené řádky"
// and 7 gives "7 nalezených řádků".
QString SearchBar::countText(std::size_t n) {
    if (n == 0)
        return QStringLiteral("Nic nenalezeno");
    if (n == 1)
        return QStringLiteral("1 nalezený řádek");
    return (n < 5 ? QStringLiteral("%1 nalezené řádky") : QStringLiteral("%1 nalezených řádků"))
        .arg(n);
}

void SearchBar::search() {
    // The list that openCurrent hid comes back over the full area when the query changes.
    if (!list_->isVisible()) {
        list_->show();
        setGeometry(area_);
    }
    // A search of a large issue takes longer than a frame: it runs beside
    // the screen, and one that newer typing supersedes stops.
    const quint64 asked = ++asked_;
    if (superseded_)
        *superseded_ = true;
    superseded_.reset();
    const QString query = field_->text();
    // An empty or blank query clears the list at once, without a thread.
    if (!index_ || query.trimmed().isEmpty()) {
        showHits(asked, {});
        return;
    }
    superseded_ = std::make_shared<std::atomic<bool>>(false);
    // The thread holds its own share of the index and of the flag, so neither goes away while it
    // runs, even if setIndex swaps the index. The answer is posted to the application's thread,
    // and self is checked there because the bar may be gone by then.
    std::thread([index = index_, query, asked, stop = superseded_, self = QPointer(this)] {
        auto hits = index->find(query, 500, stop.get());
        if (*stop)
            return;
        QMetaObject::invokeMethod(
            qApp,
            [self, asked, hits = std::move(hits)]() mutable {
                if (self)
                    self->showHits(asked, std::move(hits));
            },
            Qt::QueuedConnection);
    }).detach();
}

void SearchBar::whenFound(std::function<void()> action) {
    // An action asked for before the latest search has answered waits for showHits, and a later
    // one replaces it.
    if (shown_ == asked_)
        action();
    else
        whenFound_ = std::move(action);
}

void SearchBar::showHits(quint64 asked, std::vector<article::ArticleIndex::Hit> hits) {
    if (asked != asked_)
        return;
    shown_ = asked;
    hits_ = std::move(hits);
    current_ = -1;
    list_->clear();
    for (const auto& hit : hits_) {
        // The item's plain text is what a screen reader reads; the delegate paints the marked HTML
        // instead.
        auto* item = new QListWidgetItem(QStringLiteral("%1: %2").arg(hit.title, hit.text), list_);
        item->setData(kHitRole, hitHtml(hit));
    }
    // The typing stays in the field: the list shows the hits without
    // taking a current row. How many there are is said once the typing
    // pauses, not after every letter.
    if (!field_->text().isEmpty())
        countTimer_.start();
    // The action is taken out before it runs, so one that has to wait again, as step can, stores
    // itself anew instead of being wiped.
    if (auto action = std::exchange(whenFound_, {}))
        action();
}

void SearchBar::openCurrent() {
    if (current_ < 0 || current_ >= int(hits_.size()))
        return;
    // The hit is held by value, so onOpen gets it whatever happens to hits_ meanwhile.
    const article::ArticleIndex::Hit hit = hits_[std::size_t(current_)];
    // The field alone stays, above the page with its hit.
    if (isVisible()) {
        list_->hide();
        // Twelve pixels cover the layout's top and bottom margins of six each.
        setGeometry(area_.x(), area_.y(), area_.width(), field_->sizeHint().height() + 12);
    }
    if (onOpen)
        onOpen(hit);
}

void SearchBar::step(int delta) {
    if (shown_ != asked_)
        return whenFound([this, delta] { step(delta); });
    if (hits_.empty())
        return;
    const int n = int(hits_.size());
    // From no current row, forward starts at the first hit and back at the last; otherwise the row
    // wraps, so row 0 back by one among 5 gives (-1 % 5 + 5) % 5 = 4.
    current_ = current_ < 0 ? (delta > 0 ? 0 : n - 1) : ((current_ + delta) % n + n) % n;
    list_->setCurrentRow(current_);
    openCurrent();
}

void SearchBar::close() {
    hide();
    // Nothing of the list stays for a screen reader to find.
    list_->clear();
    if (onClose)
        onClose();
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    // Down or Page Down leave the field only when there are hits to go to.
    if (watched == field_ && (k->key() == Qt::Key_Down || k->key() == Qt::Key_PageDown) &&
        list_->count() > 0) {
        // Down goes into the list, at its first hit.
        list_->setFocus();
        // With no current hit yet, the first row takes it.
        list_->setCurrentRow(std::max(current_, 0));
        // Qt tells of the hit on taking the focus, before it tells of the
        // list: a screen reader hears the hit once more, last.
        QTimer::singleShot(0, list_, [this] {
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(list_);
            if (!QAccessible::isActive() || !list || !list->tableInterface() || !list_->hasFocus())
                return;
            if (QAccessibleInterface* hit =
                    list->tableInterface()->cellAt(list_->currentRow(), 0)) {
                QAccessibleEvent event(hit, QAccessible::Focus);
                QAccessible::updateAccessibility(&event);
            }
        });
        return true;
    }
    if (watched == list_) {
        // Up from the top row, or from no row, goes back to the field.
        if (k->key() == Qt::Key_Up && list_->currentRow() <= 0) {
            field_->setFocus();
            return true;
        }
        // Typing goes on in the field.
        if (!k->text().isEmpty() && k->text()[0].isPrint()) {
            field_->setFocus();
            // The same key event is handed to the field, so the letter typed in the list lands in
            // the query.
            QCoreApplication::sendEvent(field_, event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchBar::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        whenFound([this] {
            // With nothing chosen in the list, the first hit opens.
            current_ = std::max(list_->currentRow(), 0);
            openCurrent();
        });
        break;
    case Qt::Key_F3:
        // Shift+F3 goes back a hit, and F3 goes on to the next.
        step(e->modifiers() & Qt::ShiftModifier ? -1 : 1);
        break;
    default:
        break;
    }
    // Nothing typed here reaches the screen beneath.
    e->accept();
}

} // namespace vellora::app
