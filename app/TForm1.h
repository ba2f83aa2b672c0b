// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "app/BossKey.h"
#include "app/LiveIssue.h"
#include "app/SceneAccess.h"
#include "app/SearchBar.h"
#include "app/Services.h"
#include "article/ArticleEngine.h"
#include "article/PageBands.h"
#include "config/IssueConfig.h"
#include "navigation/Navigation.h"
#include "platform/Platform.h"
#include "reading/ReadingPlace.h"
#include "screen/CursorTable.h"
#include "screen/Scene.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace vellora::app {

class TFrmSplash;

// The stored preference that keeps the reader in a window of its own.
inline const QString kWindowedPreference = QStringLiteral("Windowed");

// True for the text "d-dddd" of a Friday the 13th in Czech or English.
bool isFriday13(const QString& dayAndWeekday);

// The main window: the navigation screen and the owner of the reader's state.
class TForm1 : public QWidget, public navigation::MainWindow {
    Q_OBJECT
public:
    TForm1(platform::Platform platform, config::IssueConfig& issue, screen::CursorTable& cursors,
           Services services, TFrmSplash* splash = nullptr);
    ~TForm1() override;

    void closeReader() override { close(); }

    // The start-up: false when the reader must end at once.
    bool FormCreate();
    // The end of start-up, once every window exists.
    void EndOfStartup(QWidget* viewer);
    void FormClose();
    void FormKeyPress(QChar key);
    // Every key the main window gets, before anything else sees it: the
    // boss word hides the magazine behind the decoy window.
    void FormKeyDown(int qtKey);
    void setDecoy(DecoyWindow* decoy) { decoy_ = decoy; }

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
    const article::ArticleEngine& engine() const { return engine_; }
    article::ArticleEngine& engine() { return engine_; }
    navigation::Navigation& navigation() { return nav_; }
    config::IssueConfig& issue() { return issue_; }
    // The text area, the background, the rubrics and the items read again:
    // an editor changed Engine.ini or a picture.
    void reloadScreen();
    // Reads the issue's articles for the search again, beside the reader.
    void startIndexing();
    // Opens a hit's article with the hit in the text area, marked.
    void showHit(const article::ArticleIndex::Hit& hit);
    // Places the article panel from the issue's TextArea.
    void LocateTextArea();

    QString title() const { return windowTitle(); }

    // While another full-screen window of the reader (the intro) stands in
    // its place, the main window stays hidden and undrawn: what the reader
    // sees first comes up sooner. It is shown once that window goes.
    void showWhenUncovered(QWidget* cover);
    // Shows the main window full screen, taken over, when nothing covers it
    // (any more).
    void showUncovered();

    int ExtractMode = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Waits, briefly, until the window is on screen and drawn there.
    void drawnOnScreen();
    // Where the reader stopped: the article's line at the top of the text
    // area, kept for the next start and offered then.
    std::optional<article::PageList::TextRow> topRow() const;
    int topLine() const;
    void rememberPlace();
    void offerToContinue(const reading::Place& place);
    void continueReading();
    void openPlace(const reading::Place& place);
    void markPlace();
    void showBookmarks();
    void dismissOffer();
    void warnOnFriday13();
    void loadBackground();
    class PageView;

    platform::Platform platform_;
    config::IssueConfig& issue_;
    screen::CursorTable& cursors_;
    Services services_;
    TFrmSplash* splash_;
    BossBuffer boss_;
    DecoyWindow* decoy_ = nullptr;
    screen::Scene scene_;
    screen::SceneView* view_ = nullptr;
    screen::SceneControl* panel_ = nullptr;
    article::ArticleEngine engine_;
    std::unique_ptr<PageView> pageView_;
    std::unique_ptr<SceneAccess> access_;
    SearchBar* search_ = nullptr;
    std::unique_ptr<LiveIssue> live_;
    std::atomic<bool> stopIndex_{false};
    std::thread indexer_;
    // The hit's words on the page, in page pixels, while that page shows.
    std::vector<QRect> marks_;
    quint64 marksPage_ = 0;
    article::PageBands pageBands_;
    navigation::Navigation nav_;
    bool closed_ = false;
    QPointer<QWidget> cover_;
    std::unique_ptr<reading::ReadingMemory> memory_;
    std::optional<reading::Place> offered_;
    QPushButton* offer_ = nullptr;
};

} // namespace vellora::app
