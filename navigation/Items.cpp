// SPDX-License-Identifier: GPL-2.0-or-later
// The item buttons and their commands.
#include "config/Ini.h"
#include "config/Paths.h"
#include "config/ShellTarget.h"
#include "config/Text.h"
#include "navigation/Navigation.h"
#include "platform/Opening.h"

namespace vellora::navigation {

// Reads the item's definition again, found by the text after the control's underscore; an item no
// longer defined comes back as a default ItemDef instead of failing.
config::ItemDef Navigation::itemDef(screen::SceneControl* item) const {
    return config::readItem(issue_, PoradiKomponenty(item->name)).value_or(config::ItemDef{});
}

void Navigation::PridejItems() {
    const std::vector<config::ItemDef> items = config::readItems(issue_);
    // Items are numbered from 1, so the first is named "Item_1" with tag 1, and that number is
    // what itemDef and ShowPicturesFS look up again.
    for (int n = 1; n <= int(items.size()); ++n) {
        const config::ItemDef& def = items[std::size_t(n) - 1];
        const QString picture = issue_.dataFile(QStringLiteral("Pictures"), def.pictureFile());
        // A missing picture is only reported: the button is still added, sized from whatever
        // frames addPictureControl manages to load.
        if (!config::fileExists(picture))
            platform_.dialogs->messageBox(
                QStringLiteral("Není možné vytvořit tlačítko s popisem \"%1\"\r\n\r\n"
                               "Obrázek zastupující toto tlačítko nelze najít")
                    .arg(def.hint),
                QStringLiteral("Tlačítko nelze vytvoři"), platform::MsgIcon::Error,
                platform::MsgButtons::Ok);
        auto& control =
            addPictureControl(QStringLiteral("Item_%1").arg(n), n, def.position(), picture);
        control.hint = def.hint;
        // The handlers keep the control's address, so they rely on the scene keeping the control
        // where scene_.add put it until it is removed.
        control.onMouseMove = [this, c = &control](QPoint) { ItemMouseMove(c); };
        control.onClick = [this, c = &control] { ItemKlik(c); };
    }
}

void Navigation::ItemMouseMove(screen::SceneControl* sender) {
    // Further moves over the item already hovered do nothing, so its hover sound plays once each
    // time the mouse enters it.
    if (sender == HoverItem)
        return;
    sender->cursor = screen::cursors::crHandPoint;
    play(itemDef(sender).hoverSoundName());
    showFrame(sender, true);
    // Remembered so that Img_PozadiMouseMove can darken it later.
    litItems_.insert(sender);
    HoverItem = sender;
}

void Navigation::Img_PozadiMouseMove() {
    // Every item lit on the way goes dark here, not only the last one:
    // moving straight from item to item leaves them all lit until then.
    for (screen::SceneControl* item : litItems_)
        showFrame(item, false);
    litItems_.clear();
    HoverItem = nullptr;
    engine_.stopHoverScroll();
    // Relights the chosen rubric in case the mouse lit another one on its way; with none chosen,
    // VysvititRubriku returns at once, and with the chosen one still lit it does nothing.
    VysvititRubriku(VybranaRubrika, false);
}

void Navigation::ItemKlik(screen::SceneControl* sender) {
    const config::ItemDef def = itemDef(sender);
    const QString command = config::asciiUpper(def.command);
    const QString argument = def.argument;
    // Exit plays no click sound because the reader is closing.
    if (command != u"DMEXIT")
        play(def.clickSoundName());
    if (command == u"DMEXIT") {
        // Until a main window is wired in, the exit item does nothing.
        if (services_.mainWindow)
            services_.mainWindow->closeReader();
    } else if (command == u"DMFILE") {
        const auto target = config::shellTarget(argument, issue_.issueDir());
        // An argument that gives no shell target is ignored without a message.
        if (!target)
            return;
        platform::openInFront(*platform_.desktop, *platform_.shell, *platform_.dialogs, *target,
                              false);
    } else if (command == u"DMTEXT") {
        const QString path = issue_.dataFile(QStringLiteral("Texts"), argument);
        // A text that cannot be found makes the click do nothing.
        if (config::fileExists(path))
            engine_.Otevri_Clanek(path, true, true);
    } else if (command == u"DMOPTION") {
        services_.sound->ShowOption();
    } else if (command == u"DMPHONE") {
        ShowTelephone();
    } else if (command == u"DMEMAIL") {
        ShowEmail();
    } else if (command == u"DMINTERNET") {
        ShowInternet(argument);
    } else if (command == u"DMCDPLAYER") {
        ShowCDPlayer();
    } else if (command == u"DMPICFS") {
        // Passes the item's number, which ShowPicturesFS uses to read the definition again.
        ShowPicturesFS(PoradiKomponenty(sender->name));
    }
}

void Navigation::ShowTelephone() {
    services_.comm->showTelephoneWindow();
}

void Navigation::ShowEmail() {
    services_.comm->showEmailWindow();
}

bool Navigation::Test_Pripojeni() {
    return platform_.network->connected();
}

void Navigation::ShowInternet(const QString& address) {
    const auto target = config::shellTarget(address, issue_.issueDir());
    if (!target)
        return;
    // The reader is asked only when offline; answering No cancels, and Yes goes on to open the
    // target.
    if (!Test_Pripojeni() &&
        !platform_.dialogs->askYesNo(
            QStringLiteral("Právě pracujete v režimu OFF-LINE.\r\n\r\nChcete se nyní připojit?"),
            QStringLiteral("Pracujete OFF-LINE")))
        return;
    platform::openInFront(*platform_.desktop, *platform_.shell, *platform_.dialogs, *target, true);
}

void Navigation::ShowCDPlayer() {
    // Both settings must allow it, and with their defaults (PlayMusic "1", Music "MIDI") the
    // player stays hidden; PlayMusic=1 with Music=CD shows it.
    if (issue_.ReadSRD(QStringLiteral("PlayMusic"), QStringLiteral("1")) != u"0" &&
        issue_.ReadSRD(QStringLiteral("Music"), QStringLiteral("MIDI")) != u"MIDI")
        services_.cd->ShowCDPlayer();
}

void Navigation::ShowPicturesFS(const QString& item) {
    const config::ItemDef def = config::readItem(issue_, item).value_or(config::ItemDef{});
    // Only the show's first picture is checked before the viewer gets the whole list.
    if (!config::fileExists(issue_.dataFile(QStringLiteral("Pictures"), def.showFirstPicture()))) {
        platform_.dialogs->messageBox(
            QStringLiteral("Nebyl nalezen obrázek pro zobrazení ve FullScreenu"),
            QStringLiteral("Soubor nenalezen"), platform::MsgIcon::Error, platform::MsgButtons::Ok);
        return;
    }
    services_.viewer->setPicList(def.pictures);
    services_.viewer->showViewer();
}

} // namespace vellora::navigation
