#pragma once

#include "article/ArticleEngine.h"
#include "config/IssueConfig.h"
#include "navigation/Navigation.h"
#include "platform/Platform.h"
#include "screen/CursorTable.h"
#include "screen/Scene.h"

#include <QWidget>
#include <functional>

namespace vellora::app {

class TFrmSplash;

// Calls into the parts of the reader that other subsystems provide. Each one
// does nothing until its subsystem is wired in.
struct Seams {
    // Unpacks the data pack; false ends the program before the desktop is
    // taken over.
    std::function<bool(const QString& pack, const QString& target)> ExtractArchive;
    std::function<void()> Bass_Inicializace;
    std::function<void()> Hrat_Midi;
    std::function<void()> ShutdownAudio;
    // Creation of the CD player and of the viewer (the intro picture).
    std::function<void()> StartCD;
    std::function<void()> ShowIntro;
    // Event and article sounds.
    std::function<void(const QString& name, bool keep)> Hrat_Wav;
    // The options dialog, the viewer, the archive dialog and the windows
    // that items open.
    std::function<void()> ShowOption;
    std::function<void(const QString& path)> ShowVideo;
    std::function<void(const QString& source, const QString& folder)> ShowArchive;
    std::function<void(const QStringList& pictures)> setPicList;
    std::function<void()> showViewer;
    std::function<void()> showTelephoneWindow;
    std::function<void()> showEmailWindow;
    std::function<void()> showCDPlayerWindow;
};

// True for the text "d-dddd" of a Friday the 13th in Czech or English.
bool isFriday13(const QString& dayAndWeekday);

// The main window: the navigation screen and the owner of the reader's state.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(platform::Platform platform, config::IssueConfig& issue, screen::CursorTable& cursors,
           Seams seams, TFrmSplash* splash = nullptr);

    // The start-up: false when the reader must end at once.
    bool FormCreate();
    // The end of start-up, once every window exists.
    void EndOfStartup(QWidget* viewer);
    void FormClose();
    void FormKeyPress(QChar key);

    QString TempDir() const { return issue_.TempDir(); }
    QString ReadIniFile(const QString& file, const QString& section, const QString& key) const {
        return issue_.ReadIniFile(file, section, key);
    }
    QString ReadIniParam(const QString& file, const QString& section, const QString& key,
                         int n) const {
        return issue_.ReadIniParam(file, section, key, n);
    }
    QString ReadSRD(const QString& name, const QString& fallback) const {
        return issue_.ReadSRD(name, fallback);
    }
    void WriteSRD(const QString& name, const QString& value) const { issue_.WriteSRD(name, value); }

    screen::Scene& scene() { return scene_; }
    screen::SceneView* view() { return view_; }
    screen::SceneControl& Panel1() { return *panel_; }
    article::ArticleEngine& engine() { return engine_; }
    navigation::Navigation& navigation() { return nav_; }
    // Places the article panel from the issue's TextArea.
    void LocateTextArea();

    QString title() const { return windowTitle(); }

    int ExtractMode = 0;

signals:
    void firstFramePainted();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void warnOnFriday13();
    void loadBackground();
    navigation::NavigationSeams navigationSeams();

    platform::Platform platform_;
    config::IssueConfig& issue_;
    screen::CursorTable& cursors_;
    Seams seams_;
    TFrmSplash* splash_;
    screen::Scene scene_;
    screen::SceneView* view_ = nullptr;
    screen::SceneControl* panel_ = nullptr;
    article::ArticleEngine engine_;
    screen::PagePainter pagePainter_;
    quint64 pageGeneration_ = 0;
    navigation::Navigation nav_;
    bool closed_ = false;
    bool painted_ = false;
};

} // namespace vellora::app
