// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "screen/CursorTable.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace vellora::screen {

// A control of the navigation screen: a picture at a place on the 800x600
// scene, with its own cursor and pointer handlers.
struct SceneControl {
    QString name;
    QRect rect;
    QImage image;
    bool visible = true;
    int cursor = cursors::crDefault;
    int tag = 0;
    QString hint; // shown as a tooltip when the pointer rests on the control
    // A window of its own (the article panel) lies above every picture
    // control, whatever the order they were made in.
    bool windowed = false;
    // Its paint covers every pixel of its rectangle: the layer beneath need
    // not be copied there first.
    bool opaque = false;
    // Draws the control when set (the article page); otherwise its image.
    std::function<void(QPainter&, const QRect&)> paint;
    std::function<void(QPoint local)> onMouseMove;
    std::function<void(QPoint local, Qt::MouseButton)> onMouseDown;
    std::function<void(QPoint local, Qt::MouseButton)> onMouseUp;
    std::function<void()> onClick;
};

// The navigation screen as the issue lays it out: 800x600 pixels, a
// background picture centred in it and controls above, the last added on top.
class Scene {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    QImage background;
    int backgroundCursor = cursors::crDefault;
    std::function<void(QPoint)> onBackgroundMove;
    // What the keyboard has in focus, outlined over everything else; empty
    // when nothing is.
    QRect focusRing;
    // Called when a control's look changed; the view repaints.
    std::function<void()> onChanged;
    void changed() {
        if (onChanged)
            onChanged();
    }

    SceneControl& add(SceneControl control);
    SceneControl* find(const QString& name);
    // Takes away the controls whose names start so.
    void removeNamed(const QString& prefix);
    // The topmost visible control under the point, or none.
    SceneControl* controlAt(QPoint p);
    const std::vector<std::unique_ptr<SceneControl>>& controls() const { return controls_; }

    // Gives every control without a cursor of its own, and the background,
    // the cursor number.
    void setDefaultCursors(int number);

    // Where the background picture lies: centred at its own size.
    QRect backgroundRect() const;
    void render(QPainter& painter) const;
    // The background and the picture controls; the windows above them.
    void renderPictures(QPainter& painter) const;
    void renderWindows(QPainter& painter) const;

private:
    void renderControls(QPainter& painter, bool windowed) const;
    std::vector<std::unique_ptr<SceneControl>> controls_;
};

// Shows the scene scaled to fill the widget with its aspect ratio kept,
// behind black bars, and hands pointer events to the scene's controls in
// scene coordinates.
class SceneView : public QWidget {
    Q_OBJECT
public:
    SceneView(Scene& scene, CursorTable& cursors, QWidget* parent = nullptr);

    // Where the 800x600 scene lies inside the widget.
    QRect sceneRect() const;
    QPoint toScene(QPoint widgetPoint) const;
    // The widget pixels that show a rectangle of the scene.
    QRect toWidget(const QRect& sceneArea) const;
    int cursorUnderPointer() const { return shownCursor_; }
    // For a control's paint callback, whose painter works in scene
    // coordinates: draws a picture at its own size in the scene from a copy
    // made at the size it is shown at.
    void drawPicture(QPainter& scenePainter, QPoint sceneTopLeft, const QImage& image);
    // Tells the view that a paint callback will draw this picture there, so
    // that its copy is made beside the rest of the next paint.
    void expectPicture(QPoint sceneTopLeft, const QImage& image);
    // The lights, hint and cursor for where the pointer is now, as if it
    // had moved there: after the screen changed under a pointer at rest.
    void judgePointer();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void showCursorFor(QPoint scenePoint);
    // The lights and the cursor for the pointer at a point of the widget.
    void pointerAt(QPoint widgetPoint);
    // The pointer is off the screen, or a window stands over it.
    void pointerGone();
    void toScenePainter(QPainter& painter) const;
    void paintPictures(QPainter& painter, const QRegion& area);
    // The part of a picture at its own size in the scene that lies inside
    // the scene, and the widget pixels that part fills: a copy is made of
    // that part only, however large the picture.
    struct Placement {
        QRect source;
        QRect target;
        double dpr = 1;
        // The target in device pixels, which the copy is made at.
        QSize device() const {
            return {qRound(target.width() * dpr), qRound(target.height() * dpr)};
        }
    };
    Placement place(QPoint sceneTopLeft, QSize imageSize) const;
    const QImage& shownCopy(const QImage& image, const Placement& at);
    void startCopy(const QImage& image, QPoint sceneTopLeft);

    struct ShownCopy {
        qint64 key;
        QRect source;
        QImage image;
    };
    std::vector<ShownCopy> shownCopies_;
    std::vector<qint64> shownNow_;
    struct CopyInMaking {
        qint64 key;
        QRect source;
        QSize size;
        std::future<QImage> copy;
    };
    std::vector<CopyInMaking> making_;
    struct Expected {
        QPoint at;
        QImage image;
    };
    std::optional<Expected> expected_;
    const ShownCopy* findCopy(qint64 key, const Placement& at) const;
    std::vector<CopyInMaking>::iterator findMaking(qint64 key, const Placement& at);
    // The bitmap of the last large copy that went out of sight.
    QImage spare_;

    Scene& scene_;
    CursorTable& cursors_;
    int shownCursor_ = cursors::crDefault;
    QString pressed_;
};

} // namespace vellora::screen
