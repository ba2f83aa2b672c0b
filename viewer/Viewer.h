// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace vellora::viewer {

// The full-screen viewer: picture shows, the intro picture and videos.
class Viewer {
public:
    virtual ~Viewer() = default;
    // The pictures of the next show, names as the issue writes them.
    virtual void setPicList(const QStringList& pictures) = 0;
    virtual void showViewer() = 0;
    virtual void ShowVideo(const QString& path) = 0;
    // The intro picture, at start-up.
    virtual void ShowIntro() = 0;
    // Whether the issue has an intro picture to show.
    virtual bool HasIntro() const { return false; }
};

class NullViewer : public Viewer {
public:
    void setPicList(const QStringList&) override {}
    void showViewer() override {}
    void ShowVideo(const QString&) override {}
    void ShowIntro() override {}
};

inline Viewer& nullViewer() {
    static NullViewer none;
    return none;
}

} // namespace vellora::viewer
