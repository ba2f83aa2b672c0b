// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "article/ArticleEngine.h"
#include "audio/Sound.h"
#include "comm/Comm.h"
#include "config/IssueConfig.h"
#include "config/ScreenDefs.h"
#include "platform/Platform.h"
#include "screen/Scene.h"
#include "viewer/Viewer.h"

#include <array>
#include <map>
#include <set>

namespace vellora::navigation {

struct TRubrika {
    QString Clanek;
    QString Obrazek;
    bool Rozsviceno = false;
    int Left = 0;
    int Top = 0;
};

// The reader's main window, which the exit item closes.
class MainWindow {
public:
    virtual ~MainWindow() = default;
    virtual void closeReader() = 0;
};

// What the items open in the other parts of the reader; the null services
// until those are wired.
struct NavigationServices {
    audio::Sound* sound = &audio::nullSound();
    audio::CDAudio* cd = &audio::nullCDAudio();
    viewer::Viewer* viewer = &viewer::nullViewer();
    comm::Comm* comm = &comm::nullComm();
    MainWindow* mainWindow = nullptr;
};

// The rubric bar and the item buttons of the navigation screen. Their
// definitions are read from Engine.ini again at every hover and click.
class Navigation {
public:
    Navigation(screen::Scene& scene, config::IssueConfig& issue, platform::Platform platform,
               article::ArticleEngine& engine, NavigationServices services = {});

    // --- the rubric bar
    std::array<TRubrika, 30> Rubriky{};
    int PocetRubrik = 0;
    std::array<screen::SceneControl*, 30> RubrikaObr{};
    screen::SceneControl* VybranaRubrika = nullptr;
    QString RozsvicenaRubrika;

    void ZobrazNazvyRubrik();
    void VysvititRubriku(screen::SceneControl* rubric, bool playSound);
    void RubrikaMouseMove(screen::SceneControl* sender);
    void Rubrika_Klik(screen::SceneControl* sender);

    // --- the items
    screen::SceneControl* HoverItem = nullptr;

    void PridejItems();
    // The rubrics and the items made again from Engine.ini and their
    // pictures, the same rubric chosen: an editor changed them.
    void rebuild();
    void ItemMouseMove(screen::SceneControl* sender);
    void ItemKlik(screen::SceneControl* sender);
    void Img_PozadiMouseMove();

    void ShowTelephone();
    void ShowEmail();
    void ShowInternet(const QString& address);
    void ShowCDPlayer();
    void ShowPicturesFS(const QString& item);
    bool Test_Pripojeni();

    // The text after the first underscore of a control's name ("Item_12" → "12").
    static QString PoradiKomponenty(const QString& name);

private:
    struct Frames {
        QImage normal, lit;
    };
    screen::SceneControl& addPictureControl(const QString& name, int tag, QPoint at,
                                            const QString& picture);
    void showFrame(screen::SceneControl* control, bool lit);
    void play(const QString& name);
    config::ItemDef itemDef(screen::SceneControl* item) const;

    screen::Scene& scene_;
    config::IssueConfig& issue_;
    platform::Platform platform_;
    article::ArticleEngine& engine_;
    NavigationServices services_;
    std::map<QString, Frames> frames_;
    std::set<screen::SceneControl*> litItems_;
};

} // namespace vellora::navigation
