// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace vellora::platform {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons {
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel,
    RetryIgnore,
    AbortRetryIgnore
};
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Ignore, Abort };

// Modal message boxes. The first button is the default one, and an empty
// caption means the application's title.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer messageBox(const QString& text, const QString& caption, MsgIcon icon,
                                 MsgButtons buttons) = 0;

    // Closes every box still open as if the reader had pressed Esc, and
    // answers every later one so without showing it: the reader is ending
    // and no question may keep it alive.
    virtual void dismissAll() {}
    // A folder chosen by the reader, starting in start, with the recent
    // ones offered beside; empty when the reader cancels.
    virtual QString chooseFolder(const QString& /*title*/, const QString& /*start*/,
                                 const QStringList& /*recent*/) {
        return {};
    }
    // A file chosen to open: title, the folder it starts in and a filter
    // ("Archív RAR (*.rar)"); empty when the reader cancels.
    virtual QString openFile(const QString& /*title*/, const QString& /*folder*/,
                             const QString& /*filter*/) {
        return {};
    }

    void inform(const QString& text, const QString& caption = {}) {
        messageBox(text, caption, MsgIcon::None, MsgButtons::Ok);
    }
    bool askYesNo(const QString& text, const QString& caption) {
        return messageBox(text, caption, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
    }
};

// Boxes nobody sees: for laying pages out without a reader. A question is
// answered No, anything else OK.
class NullDialogs : public Dialogs {
public:
    MsgAnswer messageBox(const QString&, const QString&, MsgIcon, MsgButtons buttons) override {
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
};

} // namespace vellora::platform
