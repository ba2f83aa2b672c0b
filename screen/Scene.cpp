// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/Scene.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <utility>

namespace vellora::screen {

SceneControl& Scene::add(SceneControl control) {
    controls_.push_back(std::make_unique<SceneControl>(std::move(control)));
    return *controls_.back();
}

void Scene::removeNamed(const QString& prefix) {
    std::erase_if(controls_, [&](const auto& c) { return c->name.startsWith(prefix); });
}

SceneControl* Scene::find(const QString& name) {
    for (auto& c : controls_)
        if (c->name == name)
            return c.get();
    return nullptr;
}

SceneControl* Scene::controlAt(QPoint p) {
    for (const bool windowed : {true, false})
        for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
            if ((*it)->windowed == windowed && (*it)->visible && (*it)->rect.contains(p))
                return it->get();
    return nullptr;
}

void Scene::setDefaultCursors(int number) {
    for (auto& c : controls_)
        if (c->cursor == cursors::crDefault)
            c->cursor = number;
    backgroundCursor = number;
}

void Scene::render(QPainter& painter) const {
    renderPictures(painter);
    renderWindows(painter);
}

QRect Scene::backgroundRect() const {
    return QRect((kWidth - background.width()) / 2, (kHeight - background.height()) / 2,
                 background.width(), background.height());
}

void Scene::renderPictures(QPainter& painter) const {
    painter.fillRect(QRect(0, 0, kWidth, kHeight), Qt::black);
    if (!background.isNull())
        painter.drawImage(backgroundRect().topLeft(), background);
    renderControls(painter, false);
}

void Scene::renderWindows(QPainter& painter) const {
    renderControls(painter, true);
}

void Scene::renderControls(QPainter& painter, bool windowed) const {
    for (const auto& c : controls_) {
        if (!c->visible || c->windowed != windowed)
            continue;
        if (c->paint)
            c->paint(painter, c->rect);
        else if (!c->image.isNull())
            painter.drawImage(c->rect.topLeft(), c->image);
    }
}

SceneView::SceneView(Scene& scene, CursorTable& cursors, QWidget* parent)
    : QWidget(parent), scene_(scene), cursors_(cursors) {
    setMouseTracking(true);
    scene_.onChanged = [this] { update(); };
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect SceneView::sceneRect() const {
    const double scale =
        std::min(width() / double(Scene::kWidth), height() / double(Scene::kHeight));
    const int w = qRound(Scene::kWidth * scale);
    const int h = qRound(Scene::kHeight * scale);
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

QPoint SceneView::toScene(QPoint p) const {
    const QRect r = sceneRect();
    if (r.isEmpty())
        return {-1, -1};
    return QPoint(
        static_cast<int>(std::floor((p.x() - r.x()) * double(Scene::kWidth) / r.width())),
        static_cast<int>(std::floor((p.y() - r.y()) * double(Scene::kHeight) / r.height())));
}

bool SceneView::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const SceneControl* c = scene_.controlAt(toScene(help->pos()));
        if (c && !c->hint.isEmpty())
            QToolTip::showText(help->globalPos(), c->hint, this);
        else
            QToolTip::hideText();
        return true;
    }
    switch (e->type()) {
    // A window over the screen takes the pointer, and the screen's lights
    // and hint would stay as they were until the pointer crossed the
    // background again: they go, and come back from where the pointer
    // really is once the screen is in front again.
    case QEvent::Leave:
    case QEvent::WindowDeactivate:
        pointerGone();
        break;
    case QEvent::WindowActivate:
    case QEvent::Enter:
        judgePointer();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void SceneView::judgePointer() {
    if (const QPoint at = mapFromGlobal(QCursor::pos()); isVisible() && rect().contains(at))
        pointerAt(at);
    else
        pointerGone();
}

void SceneView::pointerGone() {
    QToolTip::hideText();
    if (scene_.onBackgroundMove)
        scene_.onBackgroundMove(QPoint(-1, -1));
}

QRect SceneView::toWidget(const QRect& a) const {
    const QRect r = sceneRect();
    const double sx = r.width() / double(Scene::kWidth);
    const double sy = r.height() / double(Scene::kHeight);
    return QRectF(r.x() + a.x() * sx, r.y() + a.y() * sy, a.width() * sx, a.height() * sy)
        .toAlignedRect();
}

void SceneView::toScenePainter(QPainter& painter) const {
    const QRect r = sceneRect();
    painter.translate(r.topLeft());
    painter.scale(r.width() / double(Scene::kWidth), r.height() / double(Scene::kHeight));
    painter.setClipRect(QRect(0, 0, Scene::kWidth, Scene::kHeight), Qt::IntersectClip);
}

void SceneView::paintEvent(QPaintEvent* e) {
    // Drawn straight at the screen's resolution, and only where no opaque
    // window (the article page) covers the pictures: a layer kept between
    // repaints would cost a screen-sized bitmap and a copy of it, and the
    // page's moves repaint only the page anyway.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRegion beneath = e->region();
    for (const auto& c : scene_.controls())
        if (c->visible && c->windowed && c->opaque)
            beneath -= toWidget(c->rect);
    if (!beneath.isEmpty()) {
        const QRect scene = sceneRect();
        // The bars beside a scene of another shape than the screen.
        for (const QRect& r : beneath - QRegion(scene))
            painter.fillRect(r, Qt::black);
        if (beneath.intersects(scene)) {
            painter.save();
            painter.setClipRegion(beneath);
            paintPictures(painter, beneath);
            painter.restore();
        }
    }
    painter.setClipRect(e->rect());
    painter.save();
    toScenePainter(painter);
    scene_.renderWindows(painter);
    painter.restore();
    if (!scene_.focusRing.isEmpty()) {
        // In screen pixels, black inside yellow: seen on any picture.
        const QRect ring = toWidget(scene_.focusRing).adjusted(-3, -3, 2, 2);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::yellow, 2));
        painter.drawRect(ring);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(ring.adjusted(2, 2, -2, -2));
    }
}

namespace {

// A copy made larger is drawn into the spare's memory when it fits: a
// fresh screen-sized bitmap costs more in page faults than the scaling.
QImage makeShownCopy(const QImage& image, QRect source, QSize size, QImage spare) {
    const QImage part = source == image.rect() ? image : image.copy(source);
    const QImage::Format format =
        part.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (size == part.size())
        return part.convertToFormat(format);
    if (size.width() < part.width() || size.height() < part.height())
        return part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(format);
    QImage copy =
        spare.size() == size && spare.format() == format ? std::move(spare) : QImage(size, format);
    // Drawn pixel for pixel; the ratio is set again once the copy is shown.
    copy.setDevicePixelRatio(1);
    QPainter p(&copy);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(), size), part);
    return copy;
}

// A small picture is scaled sooner than a thread is started, and its
// memory is not worth keeping.
bool isLarge(QSize size) {
    return qint64(size.width()) * size.height() >= 256 * 256;
}

bool drawnAsItIs(const QImage& image, QRect source, QSize size, double dpr) {
    return dpr == 1 && source == image.rect() && size == image.size() &&
           (image.format() == QImage::Format_RGB32 ||
            image.format() == QImage::Format_ARGB32_Premultiplied);
}

} // namespace

SceneView::Placement SceneView::place(QPoint sceneTopLeft, QSize imageSize) const {
    const QRect inScene =
        QRect(sceneTopLeft, imageSize).intersected(QRect(0, 0, Scene::kWidth, Scene::kHeight));
    if (inScene.isEmpty())
        return {};
    // Copies are made at the device's own pixels, which on a screen of two
    // device pixels to the point are twice the widget's.
    return {inScene.translated(-sceneTopLeft), toWidget(inScene), devicePixelRatioF()};
}

// The pictures are drawn from copies made at the size they are shown at,
// so that a repaint is a copy of pixels and not a filtered scaling of the
// whole screen.
void SceneView::paintPictures(QPainter& painter, const QRegion& area) {
    const QRect scene = sceneRect();
    shownNow_.clear();
    // Large copies are made on other threads while this one fills the rest.
    if (!scene_.background.isNull())
        startCopy(scene_.background, scene_.backgroundRect().topLeft());
    for (const auto& c : scene_.controls())
        if (c->visible && !c->windowed && !c->paint && !c->image.isNull())
            startCopy(c->image, c->rect.topLeft());
    if (expected_) {
        startCopy(expected_->image, expected_->at);
        expected_.reset();
    }
    const auto draw = [&](QPoint sceneTopLeft, const QImage& image) {
        shownNow_.push_back(image.cacheKey());
        const Placement at = place(sceneTopLeft, image.size());
        if (area.intersects(at.target))
            painter.drawImage(at.target.topLeft(), shownCopy(image, at));
    };
    QRegion bare(scene);
    if (!scene_.background.isNull())
        bare -= toWidget(scene_.backgroundRect());
    for (const QRect& r : area.intersected(bare))
        painter.fillRect(r, Qt::black);
    if (!scene_.background.isNull())
        draw(scene_.backgroundRect().topLeft(), scene_.background);
    for (const auto& c : scene_.controls()) {
        if (!c->visible || c->windowed)
            continue;
        if (c->paint) {
            painter.save();
            toScenePainter(painter);
            c->paint(painter, c->rect);
            painter.restore();
        } else if (!c->image.isNull()) {
            draw(c->rect.topLeft(), c->image);
        }
    }
    // Only what is on show is kept: a picture swapped for another (a lit
    // rubric) is made again when it comes back, which for a control's
    // picture is cheap.
    const auto gone = [this](const auto& c) {
        return std::find(shownNow_.begin(), shownNow_.end(), c.key) == shownNow_.end();
    };
    for (ShownCopy& c : shownCopies_)
        if (gone(c) && isLarge(c.image.size()))
            spare_ = std::move(c.image);
    std::erase_if(shownCopies_, gone);
    std::erase_if(making_, gone);
}

void SceneView::expectPicture(QPoint sceneTopLeft, const QImage& image) {
    if (image.isNull())
        expected_.reset();
    else
        expected_ = Expected{sceneTopLeft, image};
}

void SceneView::drawPicture(QPainter& scenePainter, QPoint sceneTopLeft, const QImage& image) {
    if (image.isNull())
        return;
    shownNow_.push_back(image.cacheKey());
    const Placement at = place(sceneTopLeft, image.size());
    if (at.target.isEmpty())
        return;
    scenePainter.save();
    scenePainter.resetTransform();
    scenePainter.drawImage(at.target.topLeft(), shownCopy(image, at));
    scenePainter.restore();
}

void SceneView::startCopy(const QImage& image, QPoint sceneTopLeft) {
    const Placement at = place(sceneTopLeft, image.size());
    if (at.target.isEmpty() || drawnAsItIs(image, at.source, at.device(), at.dpr) ||
        !isLarge(at.device()))
        return;
    const qint64 key = image.cacheKey();
    if (findCopy(key, at) || findMaking(key, at) != making_.end())
        return;
    making_.push_back({key, at.source, at.device(),
                       std::async(std::launch::async, makeShownCopy, image, at.source, at.device(),
                                  std::exchange(spare_, QImage()))});
}

const SceneView::ShownCopy* SceneView::findCopy(qint64 key, const Placement& at) const {
    const auto c = std::find_if(shownCopies_.begin(), shownCopies_.end(), [&](const auto& c) {
        return c.key == key && c.source == at.source && c.image.size() == at.device();
    });
    return c == shownCopies_.end() ? nullptr : &*c;
}

std::vector<SceneView::CopyInMaking>::iterator SceneView::findMaking(qint64 key,
                                                                     const Placement& at) {
    return std::find_if(making_.begin(), making_.end(), [&](const auto& c) {
        return c.key == key && c.source == at.source && c.size == at.device();
    });
}

const QImage& SceneView::shownCopy(const QImage& image, const Placement& at) {
    if (drawnAsItIs(image, at.source, at.device(), at.dpr))
        return image;
    const qint64 key = image.cacheKey();
    if (const ShownCopy* made = findCopy(key, at))
        return made->image;
    QImage copy;
    const auto making = findMaking(key, at);
    if (making != making_.end()) {
        copy = making->copy.get();
        making_.erase(making);
    } else {
        copy = makeShownCopy(image, at.source, at.device(), std::exchange(spare_, QImage()));
    }
    copy.setDevicePixelRatio(at.dpr);
    shownCopies_.push_back({key, at.source, std::move(copy)});
    return shownCopies_.back().image;
}

void SceneView::showCursorFor(QPoint p) {
    const SceneControl* c = scene_.controlAt(p);
    const int number = c ? c->cursor : scene_.backgroundCursor;
    if (number != shownCursor_ || !testAttribute(Qt::WA_SetCursor)) {
        shownCursor_ = number;
        cursors_.apply(this, number);
    }
}

void SceneView::mouseMoveEvent(QMouseEvent* e) {
    pointerAt(e->position().toPoint());
}

void SceneView::pointerAt(QPoint widgetPoint) {
    const QPoint p = toScene(widgetPoint);
    if (SceneControl* c = scene_.controlAt(p)) {
        if (c->onMouseMove)
            c->onMouseMove(p - c->rect.topLeft());
    } else if (scene_.onBackgroundMove && QRect(0, 0, Scene::kWidth, Scene::kHeight).contains(p)) {
        scene_.onBackgroundMove(p);
    }
    // After the handlers, which may change a control's cursor.
    showCursorFor(p);
}

void SceneView::mousePressEvent(QMouseEvent* e) {
    const QPoint p = toScene(e->position().toPoint());
    SceneControl* c = scene_.controlAt(p);
    pressed_ = c ? c->name : QString();
    if (c && c->onMouseDown)
        c->onMouseDown(p - c->rect.topLeft(), e->button());
}

void SceneView::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = toScene(e->position().toPoint());
    SceneControl* c = scene_.controlAt(p);
    // A click is a left press and release on the same control.
    if (c && e->button() == Qt::LeftButton && c->name == pressed_ && c->onClick)
        c->onClick();
    pressed_.clear();
    if (c && c->onMouseUp)
        c->onMouseUp(p - c->rect.topLeft(), e->button());
}

} // namespace vellora::screen
