// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/TForm1.h"

#include "app/Splash.h"
#include "config/Paths.h"
#include "config/Text.h"
#include "config/TextArea.h"
#include "config/WorkFolder.h"
#include "platform/AppTitle.h"
#include "platform/GuiWait.h"
#include "reading/BookmarksWindow.h"
#include "screen/Announce.h"
#include "screen/Cursors.h"
#include "screen/IssueFonts.h"
#include "screen/Modal.h"
#include "screen/PictureLoader.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <climits>

namespace vellora::app {

namespace {

const QString kBuiltInTitle = QStringLiteral("Vellora engine");
// Pixels the page moves for an arrow key and for one notch of the wheel.
constexpr int kKeyStep = 20;
constexpr int kWheelStep = 48;

} // namespace

// The article panel as the article engine sees it.
class TForm1::PageView : public article::PageHost {
public:
    explicit PageView(TForm1& form) : f_(form) {}
    void setScreenCursor(int number) override { f_.cursors_.setScreenCursor(number); }
    void setPageCursor(int number) override {
        // The page's default cursor is the panel's: the issue's own pointer.
        f_.panel_->cursor =
            number == screen::cursors::crDefault ? screen::cursors::crIssueNormal : number;
    }
    void pageChanged() override {
        f_.view_->update();
        f_.access_->pageChanged();
    }
    // Only the text area changes while the page moves.
    void scrolled() override {
        f_.view_->update(f_.view_->toWidget(f_.panel_->rect));
        f_.access_->scrolled();
    }
    QPoint pointerOnScreen() override {
        return f_.view_->toScene(f_.view_->mapFromGlobal(f_.platform_.pointer->pos()));
    }
    void highlightSelectedRubric() override {
        f_.nav_.VysvititRubriku(f_.nav_.VybranaRubrika, false);
    }

private:
    TForm1& f_;
};

bool isFriday13(const QString& text) {
    if (text == u"13-pátek")
        return true;
    return config::asciiUpper(text) == u"13-FRIDAY";
}

TForm1::TForm1(platform::Platform platform, config::IssueConfig& issue,
               screen::CursorTable& cursors, Services services, TFrmSplash* splash)
    : QWidget(nullptr), platform_(platform), issue_(issue), cursors_(cursors), services_(services),
      splash_(splash),
      engine_(issue, *platform.dialogs,
              {platform.shell, services.sound, services.viewer, services.archives}),
      pageView_(std::make_unique<PageView>(*this)),
      nav_(scene_, issue, platform, engine_,
           {services.sound, services.cd, services.viewer, services.comm, this}) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kBuiltInTitle);
    setWindowFlag(Qt::FramelessWindowHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::gray);
    setPalette(pal);
    setAutoFillBackground(true);

    view_ = new screen::SceneView(scene_, cursors_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    // The article panel; its place comes from the issue, its page from the
    // article engine.
    screen::SceneControl panel;
    panel.name = QStringLiteral("Panel1");
    panel.rect = QRect(200, 88, 577, 480);
    panel.visible = false;
    panel.windowed = true;
    panel.opaque = true;
    // The page picture sits 4 pixels left of the panel and scrolls inside it.
    panel.paint = [this](QPainter& p, const QRect& r) {
        const QPoint corner(r.left() - 4, r.top() + engine_.scroll().TxtImageTop);
        pageBands_.draw(p, r, engine_.pageList(), corner);
        // A search's hit stays marked until another page is laid out.
        if (marksPage_ != engine_.pageList().generation())
            marks_.clear();
        if (!marks_.empty()) {
            p.save();
            p.setClipRect(r);
            p.setPen(QPen(QColor(255, 220, 0), 0));
            p.setBrush(QColor(255, 220, 0, 80));
            for (const QRect& m : marks_)
                p.drawRect(QRectF(m.translated(corner)).adjusted(-0.5, 0, 0.5, 0));
            p.restore();
        }
        if (live_)
            live_->paintStrip(p, r);
    };
    panel.onMouseMove = [this](QPoint local) {
        engine_.TxtImageMouseMove(local.x() + 4, local.y() - engine_.scroll().TxtImageTop,
                                  local.y() + panel_->rect.top());
    };
    panel.onMouseDown = [this](QPoint local, Qt::MouseButton button) {
        engine_.TxtImageMouseDown(button, local.x() + 4, local.y() - engine_.scroll().TxtImageTop);
    };
    panel_ = &scene_.add(std::move(panel));
    scene_.onBackgroundMove = [this](QPoint) { nav_.Img_PozadiMouseMove(); };

    access_ = std::make_unique<SceneAccess>(*this);
    search_ = new SearchBar(this);
    search_->onOpen = [this](const article::ArticleIndex::Hit& hit) {
        showHit(hit);
        // The reading goes on in the article, at the hit.
        setFocus();
    };
    search_->onClose = [this] { setFocus(); };
    engine_.setHost(pageView_.get());
}

TForm1::~TForm1() {
    stopIndex_ = true;
    if (indexer_.joinable())
        indexer_.join();
    engine_.setHost(nullptr);
    // The screen's widget goes after the engine and the navigation it calls.
    scene_.onBackgroundMove = nullptr;
}

void TForm1::showHit(const article::ArticleIndex::Hit& hit) {
    engine_.Otevri_Clanek(hit.file, true, true);
    QStringList words;
    for (const auto& [start, length] : hit.marks)
        words << article::ArticleIndex::fold(hit.text.mid(start, length));
    // The row that the hit's own line drew and that shows every word of it;
    // failing that (a line the page no longer draws as indexed), the first
    // row that shows them.
    std::vector<article::PageList::TextRow> rows = engine_.pageList().textRows();
    std::stable_partition(rows.begin(), rows.end(),
                          [&](const auto& row) { return row.line == hit.line; });
    for (const auto& row : rows) {
        const QString folded = article::ArticleIndex::fold(row.text);
        std::vector<QRect> marks;
        for (const QString& w : std::as_const(words)) {
            const qsizetype at = folded.indexOf(w);
            if (at < 0)
                break;
            const int left = row.edges[std::size_t(at)];
            const int right = row.edges[std::min(std::size_t(at + w.size()), row.edges.size() - 1)];
            marks.emplace_back(left, row.rect.top(), right - left, row.rect.height());
        }
        if (marks.size() != std::size_t(words.size()))
            continue;
        access_->placeCaretAt(QPoint(marks.front().left(), row.rect.top()));
        marks_ = std::move(marks);
        marksPage_ = engine_.pageList().generation();
        // A third of the way down the text area.
        engine_.scrollBy(engine_.page().Panel1.height() / 3 - row.rect.top() -
                         engine_.scroll().TxtImageTop);
        view_->update(view_->toWidget(panel_->rect));
        return;
    }
}

bool TForm1::FormCreate() {
    panel_->visible = false;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    QCoreApplication::processEvents();

    if (!issue_.developMode()) {
        const QString work = issue_.TempDir();
        if (const QString why = config::prepareWorkFolder(work); !why.isEmpty()) {
            platform_.dialogs->messageBox(
                QStringLiteral("Pracovní složku diskmagu nelze bezpečně použít: %1.\n\n"
                               "Diskmag se ukončí.")
                    .arg(why),
                QStringLiteral("Chyba"), platform::MsgIcon::Error, platform::MsgButtons::Ok);
            return false;
        }
        if (config::folderExists(work))
            config::DelDirTree(work);
        ExtractMode = 0;
        // The unpacking runs beside the event loop, which paints the gauge.
        const auto gauge = [this](int percent) {
            if (splash_)
                splash_->Gauge1->setProgress(std::min(percent, 100));
        };
        // Shipped from systems that ignore letter case, it may be ENGINE.PAK.
        const QString pack = config::findInFolder(issue_.issueDir(), QStringLiteral("Engine.pak"));
        if (!services_.archives->ExtractArchive(pack, work, gauge))
            return false;
    }
    if (splash_)
        splash_->Gauge1->setProgress(100);

    warnOnFriday13();
    if (!services_.sound->Bass_Inicializace())
        return false;
    screen::registerIssueFonts(issue_);

    const QString title = issue_.ini(QStringLiteral("Main"), QStringLiteral("Title"));
    if (!title.isEmpty()) {
        setWindowTitle(title);
        platform::setApplicationTitle(title);
    }
    loadBackground();

    LocateTextArea();
    nav_.ZobrazNazvyRubrik();
    nav_.PridejItems();
    services_.sound->Hrat_Midi();

    cursors_.setScreenCursor(screen::cursors::crDefault);
    platform_.desktop->takeOver(this);
    return true;
}

void TForm1::warnOnFriday13() {
    const QDate today = platform_.clock->today();
    const QString text =
        QString::number(today.day()) + u'-' + platform_.clock->longDayName(today.dayOfWeek());
    if (isFriday13(text))
        platform_.dialogs->messageBox(
            QStringLiteral("POZOR !!!  Dneska je pátek 13.\r\n\r\n"
                           "Doporučuji co nejdříve zkontrolovat systém proti virům"),
            QStringLiteral("Pátek 13."), platform::MsgIcon::Information, platform::MsgButtons::Ok);
}

void TForm1::loadBackground() {
    const QString name = issue_.ini(QStringLiteral("Main"), QStringLiteral("PozadiPic"));
    if (name.isEmpty())
        return;
    const QString path = issue_.dataFile(QStringLiteral("Pictures"), name);
    if (!config::fileExists(path))
        return;
    // A picture that does not decode is reported like any loader error.
    const screen::Picture pic = screen::loadPicture(path);
    if (!pic.ok()) {
        platform_.dialogs->messageBox(pic.error, QString(), platform::MsgIcon::Error,
                                      platform::MsgButtons::Ok);
        return;
    }
    scene_.background = pic.image;
    scene_.changed();
}

void TForm1::LocateTextArea() {
    const config::TextArea area = config::readTextArea(issue_);
    if (!area.fromIssue)
        return;
    panel_->rect = area.rect;
    engine_.setTextArea(area.rect, area.pageWidth());
}

void TForm1::EndOfStartup(QWidget* viewer) {
    // The search's index is read beside the reader, after the start.
    startIndexing();
    const QSize screen = platform_.pointer->screenSize();
    platform_.pointer->setPos(QPoint(screen.width() / 2, screen.height() / 2));
    screen::ZmenKurzory(cursors_, issue_, this, &scene_);
    if (viewer)
        screen::ZmenKurzory(cursors_, issue_, viewer);
    // The start is as ever, at the first rubric; where the reader stopped
    // last time is offered over it.
    memory_ = std::make_unique<reading::ReadingMemory>(
        reading::stateFolder(), reading::issueIdentity(issue_.issueDir(), issue_.developMode()));
    const std::optional<reading::Place> last = memory_->current();
    if (nav_.PocetRubrik > 0) {
        nav_.Rubrika_Klik(nav_.RubrikaObr[0]);
        nav_.VysvititRubriku(nav_.VybranaRubrika, false);
    }
    QCoreApplication::processEvents();
    panel_->visible = true;
    view_->update(view_->toWidget(panel_->rect));
    // An article the issue no longer has is not offered.
    if (last &&
        (last->line > 1 ||
         last->article.compare(engine_.history().CurrentArticle, Qt::CaseInsensitive) != 0) &&
        config::fileExists(issue_.articleFile(config::namePart(last->article))))
        offerToContinue(*last);
    // An editor's issue shows each save at once.
    if (issue_.developMode())
        live_ = std::make_unique<LiveIssue>(*this);
}

void TForm1::startIndexing() {
    if (!services_.indexIssue)
        return;
    // An index still being read finishes first: an editor's saves come
    // seconds apart, a reading takes a fraction of one.
    if (indexer_.joinable())
        indexer_.join();
    indexer_ = std::thread([this, index = services_.indexIssue] {
        auto built = std::make_shared<const article::ArticleIndex>(index(&stopIndex_));
        if (!stopIndex_)
            QMetaObject::invokeMethod(
                this, platform::outsideGuiWait(this, [this, built] { search_->setIndex(built); }),
                Qt::QueuedConnection);
    });
}

void TForm1::reloadScreen() {
    LocateTextArea();
    loadBackground();
    nav_.rebuild();
    screen::ZmenKurzory(cursors_, issue_, this, &scene_);
    access_->readNamesAgain();
    view_->update();
}

void TForm1::showWhenUncovered(QWidget* cover) {
    if (cover_)
        cover_->removeEventFilter(this);
    cover_ = cover;
    if (cover_)
        cover_->installEventFilter(this);
}

void TForm1::showUncovered() {
    if (isVisible() || closed_)
        return;
    platform_.desktop->takeOver(this);
    if (!isVisible()) {
        if (QScreen* screen = this->screen())
            setGeometry(screen->geometry());
        showFullScreen();
    }
}

std::optional<article::PageList::TextRow> TForm1::topRow() const {
    const int top = -engine_.scroll().TxtImageTop;
    for (auto& row : engine_.pageList().textRows())
        if (row.line > 0 && row.rect.bottom() >= top)
            return std::move(row);
    return std::nullopt;
}

int TForm1::topLine() const {
    const auto row = topRow();
    return row ? row->line : 1;
}

void TForm1::rememberPlace() {
    const QString article = engine_.history().CurrentArticle;
    if (!memory_ || article.isEmpty())
        return;
    memory_->record({article, topLine(), QDateTime::currentDateTimeUtc()});
    memory_->save();
}

void TForm1::offerToContinue(const reading::Place& place) {
    offered_ = place;
    if (!offer_) {
        offer_ = new QPushButton(this);
        offer_->setObjectName(QStringLiteral("Pokracovat"));
        connect(offer_, &QPushButton::clicked, this, [this] { continueReading(); });
    }
    const QString text =
        QStringLiteral("Pokračovat ve čtení: ") + article::articleTitle(issue_, place.article);
    offer_->setText(text);
    offer_->setAccessibleName(text);
    const QRect area = view_->toWidget(panel_->rect);
    const QSize size = offer_->sizeHint().expandedTo(QSize(area.width() / 2, 0));
    offer_->setGeometry(
        QRect(view_->mapTo(this, area.center() - QPoint(size.width() / 2, 0)), size));
    offer_->show();
    offer_->raise();
    if (QAccessible::isActive())
        offer_->setFocus();
    // Return takes it, any other key or click puts it away.
    qApp->installEventFilter(this);
}

void TForm1::dismissOffer() {
    if (!offered_)
        return;
    offered_.reset();
    qApp->removeEventFilter(this);
    if (offer_)
        offer_->hide();
}

void TForm1::continueReading() {
    const std::optional<reading::Place> place = offered_;
    dismissOffer();
    if (place)
        openPlace(*place);
}

void TForm1::openPlace(const reading::Place& place) {
    engine_.Otevri_Clanek(place.article, true, true);
    for (const auto& row : engine_.pageList().textRows())
        if (row.line >= place.line) {
            engine_.scrollBy(-row.rect.top() - engine_.scroll().TxtImageTop);
            break;
        }
    view_->update(view_->toWidget(panel_->rect));
}

void TForm1::markPlace() {
    const QString article = engine_.history().CurrentArticle;
    if (!memory_ || article.isEmpty())
        return;
    const auto row = topRow();
    const int line = row ? row->line : 1;
    QString shown = row ? row->text.simplified() : QString();
    constexpr int kShownChars = 60;
    const QString title = article::articleTitle(issue_, article);
    if (shown.size() > kShownChars)
        shown = shown.left(kShownChars) + u'…';
    // At the article's top its title alone says where.
    const QString name =
        shown.isEmpty() || shown == title ? title : title + QStringLiteral(" – ") + shown;
    memory_->addBookmark({article, line, QDateTime::currentDateTimeUtc()}, name);
    memory_->save();
    screen::announce(this, QStringLiteral("Záložka: ") + name);
}

void TForm1::showBookmarks() {
    if (!memory_)
        return;
    reading::BookmarksWindow window(*memory_, this);
    screen::execAboveReader(window);
    if (const auto place = window.chosen())
        openPlace(*place);
}

void TForm1::drawnOnScreen() {
    // A compositor shows a window once it has its first frame; a bare
    // desktop may take a moment to map it at all.
    constexpr int kMapMs = 500;
    QElapsedTimer waited;
    waited.start();
    while (isVisible() && !(windowHandle() && windowHandle()->isExposed()) &&
           waited.elapsed() < kMapMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                            QEventLoop::WaitForMoreEvents,
                                        kMapMs - waited.elapsed());
    if (isVisible())
        repaint();
}

void TForm1::FormKeyPress(QChar key) {
    if (key.unicode() != 27)
        return;
    if (platform_.dialogs->askYesNo(QStringLiteral("Opravdu chcete ukončit tento diskmag?"),
                                    QStringLiteral("Ukončení diskmagu")))
        close();
}

void TForm1::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    rememberPlace();
    services_.archives->StopUnpacking();
    services_.sound->ShutdownAudio();
    if (!issue_.developMode() && config::folderExists(issue_.TempDir()))
        config::DelDirTree(issue_.TempDir());
    platform_.desktop->giveBack();
}

void TForm1::FormKeyDown(int key) {
    if (!boss_.type(key) || !decoy_)
        return;
    services_.sound->StopMusic();
    services_.cd->Stop_CD();
    const QString title = platform::applicationTitle();
    platform_.desktop->giveBack();
    hide();
    // Nothing of the magazine stays on screen behind the decoy.
    std::vector<QPointer<QWidget>> hidden;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w != dynamic_cast<QWidget*>(decoy_)) {
            hidden.emplace_back(w);
            w->hide();
        }
    platform::setApplicationTitle(QStringLiteral("Running..."));
    decoy_->showModal();
    show();
    platform_.desktop->takeOver(this);
    for (const auto& w : hidden)
        if (w)
            w->show();
    platform::setApplicationTitle(title);
    services_.sound->Hrat_Midi();
    services_.cd->Hrat_CD(true);
}

void TForm1::keyPressEvent(QKeyEvent* e) {
    // Ctrl+D marks the place, Ctrl+B lists the marks; neither is typed
    // into the boss word.
    if ((e->modifiers() & Qt::ControlModifier) &&
        (e->key() == Qt::Key_D || e->key() == Qt::Key_B)) {
        if (e->key() == Qt::Key_D)
            markPlace();
        else
            showBookmarks();
        return;
    }
    FormKeyDown(e->key());
    const int page = std::max(engine_.page().Panel1.height() - 40, 20);
    if ((e->key() == Qt::Key_F && (e->modifiers() & Qt::ControlModifier)) || e->text() == u"/") {
        const QRect area = panel_->rect.adjusted(0, 0, 0, -panel_->rect.height() / 2);
        search_->open(QRect(view_->mapTo(this, view_->toWidget(area).topLeft()),
                            view_->toWidget(area).size()));
        return;
    }
    // With the article's focus and a screen reader listening, the arrows
    // move the article's caret, and the page follows it.
    if (access_->caretKey(e))
        return;
    // Back, as the right mouse button steps back.
    if (e->key() == Qt::Key_Backspace ||
        (e->key() == Qt::Key_Left && (e->modifiers() & Qt::AltModifier))) {
        engine_.stepBack();
        return;
    }
    switch (e->key()) {
    case Qt::Key_F3:
        search_->step(e->modifiers() & Qt::ShiftModifier ? -1 : 1);
        return;
    case Qt::Key_Escape:
        // The search field left over the page with its hit goes first.
        if (search_->isVisible())
            search_->close();
        else
            FormKeyPress(QChar(27));
        return;
    case Qt::Key_F11:
        // The whole screen or a window of its own, as the reader last chose.
        platform_.desktop->setWindowed(!platform_.desktop->windowed());
        WriteSRD(kWindowedPreference,
                 platform_.desktop->windowed() ? QStringLiteral("1") : QStringLiteral("0"));
        return;
    case Qt::Key_Up:
        engine_.scrollBy(kKeyStep);
        return;
    case Qt::Key_Down:
        engine_.scrollBy(-kKeyStep);
        return;
    case Qt::Key_PageUp:
        engine_.scrollBy(page);
        return;
    case Qt::Key_PageDown:
        engine_.scrollBy(-page);
        return;
    case Qt::Key_Home:
        engine_.scrollBy(INT_MAX / 2);
        return;
    case Qt::Key_End:
        engine_.scrollBy(-INT_MAX / 2);
        return;
    // Without a pointer: through the rubrics, the items and the links.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        access_->step(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        access_->press();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

bool TForm1::focusNextPrevChild(bool) {
    // Tab belongs to the navigation screen's own focus.
    return false;
}

void TForm1::wheelEvent(QWheelEvent* e) {
    engine_.scrollBy(e->angleDelta().y() * kWheelStep / 120);
}

void TForm1::closeEvent(QCloseEvent* e) {
    FormClose();
    e->accept();
    QCoreApplication::quit();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The offer to continue: Return takes it; any other key or click on the
    // magazine puts it away and acts as ever. A modifier alone does neither.
    const auto* target = qobject_cast<QWidget*>(watched);
    if (offered_ && target && target->window() == this) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                QTimer::singleShot(0, this, [this] { continueReading(); });
                return true;
            }
            if (key < Qt::Key_Shift || key > Qt::Key_ScrollLock)
                dismissOffer();
        } else if (event->type() == QEvent::MouseButtonPress && target != offer_) {
            dismissOffer();
        }
    }
    // The magazine comes up drawn beneath the intro before the intro goes:
    // no frame of bare desktop between the two.
    if (watched == cover_ && event->type() == QEvent::Close) {
        showWhenUncovered(nullptr);
        showUncovered();
        drawnOnScreen();
    }
    if (watched == cover_ && event->type() == QEvent::Hide) {
        showWhenUncovered(nullptr);
        QTimer::singleShot(0, this, platform::outsideGuiWait(this, [this] { showUncovered(); }));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vellora::app
