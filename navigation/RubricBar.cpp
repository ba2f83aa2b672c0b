// SPDX-License-Identifier: GPL-2.0-or-later
// The rubric bar: the magazine's sections as lit pictures.
#include "config/Ini.h"
#include "config/ScreenDefs.h"
#include "config/Text.h"
#include "navigation/Navigation.h"
#include "screen/PictureLoader.h"

namespace vellora::navigation {

Navigation::Navigation(screen::Scene& scene, config::IssueConfig& issue,
                       platform::Platform platform, article::ArticleEngine& engine,
                       NavigationServices services)
    : scene_(scene), issue_(issue), platform_(platform), engine_(engine), services_(services) {}

// "Rub_3" gives "3"; a name with no underscore gives an empty string, which matches no definition.
QString Navigation::PoradiKomponenty(const QString& name) {
    const qsizetype underscore = name.indexOf(u'_');
    return underscore < 0 ? QString() : name.mid(underscore + 1);
}

// Empty names are skipped, so items and rubrics without a sound stay silent.
void Navigation::play(const QString& name) {
    if (!name.isEmpty())
        services_.sound->Hrat_Wav(name, true);
}

screen::SceneControl& Navigation::addPictureControl(const QString& name, int tag, QPoint at,
                                                    const QString& picture) {
    Frames f;
    // The first frame is the normal look and the last is the lit one; in a one-frame picture both
    // are the same image, so lighting changes nothing.
    const std::vector<QImage> frames = screen::loadGifFrames(picture, 2);
    if (!frames.empty()) {
        f.normal = frames.front();
        f.lit = frames.back();
    }
    screen::SceneControl control;
    control.name = name;
    control.tag = tag;
    // The control takes the size of its normal frame, so if no frames load it has an empty
    // rectangle.
    control.rect = QRect(at, f.normal.size());
    control.image = f.normal;
    control.cursor = screen::cursors::crHandPoint;
    // Frames are kept by control name, and showFrame looks them up by that name.
    frames_[name] = f;
    return scene_.add(std::move(control));
}

void Navigation::showFrame(screen::SceneControl* control, bool lit) {
    // operator[] inserts an empty entry for an unknown name, which leaves the control with an
    // empty image.
    const Frames& f = frames_[control->name];
    control->image = lit ? f.lit : f.normal;
    scene_.changed();
}

void Navigation::ZobrazNazvyRubrik() {
    // Reset so that rubrics are counted from the first slot in the order they are read.
    PocetRubrik = 0;
    for (const config::RubricDef& def : config::readRubrics(issue_)) {
        TRubrika& r = Rubriky[PocetRubrik++];
        r.Clanek = def.article;
        r.Obrazek = issue_.dataFile(QStringLiteral("Pictures"), def.pictureFile());
        r.Left = def.position().x();
        r.Top = def.position().y();
    }
    for (int n = 1; n <= PocetRubrik; ++n) {
        TRubrika& r = Rubriky[n - 1];
        auto& control =
            addPictureControl(QStringLiteral("Rub_%1").arg(n), n, {r.Left, r.Top}, r.Obrazek);
        control.onMouseMove = [this, c = &control](QPoint) { RubrikaMouseMove(c); };
        control.onClick = [this, c = &control] { Rubrika_Klik(c); };
        r.Rozsviceno = false;
        // Slot n-1 holds the control whose tag is n; VysvititRubriku and rebuild depend on this.
        RubrikaObr[n - 1] = &control;
    }
}

void Navigation::rebuild() {
    // The selection is kept as a tag number because removeNamed destroys the controls. If tag 4
    // was chosen and only 3 rubrics remain, nothing is chosen afterwards.
    const int chosen = VybranaRubrika ? VybranaRubrika->tag : 0;
    scene_.removeNamed(QStringLiteral("Rub_"));
    scene_.removeNamed(QStringLiteral("Item_"));
    frames_.clear();
    litItems_.clear();
    HoverItem = nullptr;
    VybranaRubrika = nullptr;
    // Cleared so that VysvititRubriku does not skip relighting the chosen rubric as already lit.
    RozsvicenaRubrika.clear();
    RubrikaObr.fill(nullptr);
    Rubriky.fill({});
    ZobrazNazvyRubrik();
    PridejItems();
    if (chosen >= 1 && chosen <= PocetRubrik && RubrikaObr[std::size_t(chosen - 1)]) {
        VybranaRubrika = RubrikaObr[std::size_t(chosen - 1)];
        VysvititRubriku(VybranaRubrika, false);
    }
    scene_.changed();
}

void Navigation::VysvititRubriku(screen::SceneControl* rubric, bool playSound) {
    if (!rubric || rubric->name == RozsvicenaRubrika)
        return;
    RozsvicenaRubrika = rubric->name;
    // All 30 slots are checked, not only PocetRubrik, so a lit rubric is always turned dark.
    for (int n = 1; n <= 30; ++n)
        if (Rubriky[n - 1].Rozsviceno && RubrikaObr[n - 1]) {
            showFrame(RubrikaObr[n - 1], false);
            Rubriky[n - 1].Rozsviceno = false;
        }
    // A tag outside 1..30 leaves every rubric dark, yet the name is still recorded as the lit one.
    if (rubric->tag < 1 || rubric->tag > 30 || !RubrikaObr[rubric->tag - 1])
        return;
    showFrame(RubrikaObr[rubric->tag - 1], true);
    if (playSound)
        if (const auto def = config::readRubric(issue_, PoradiKomponenty(rubric->name)))
            play(def->hoverSoundName());
    Rubriky[rubric->tag - 1].Rozsviceno = true;
}

void Navigation::RubrikaMouseMove(screen::SceneControl* sender) {
    VysvititRubriku(sender, true);
}

void Navigation::Rubrika_Klik(screen::SceneControl* sender) {
    const auto def = config::readRubric(issue_, PoradiKomponenty(sender->name));
    const QString click = def ? def->clickSound : QString();
    // The automatic first click at start-up finds no rubric selected yet
    // and stays silent.
    if (VybranaRubrika)
        play(click);
    // Opens the rubric's article through its tag, which indexes Rubriky from 1.
    engine_.Otevri_Clanek(Rubriky[sender->tag - 1].Clanek, true, true);
    // Set after the sound check, so that check saw the previous selection.
    VybranaRubrika = sender;
}

} // namespace vellora::navigation
