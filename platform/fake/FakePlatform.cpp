#include "platform/fake/FakePlatform.h"

namespace vellora::platform {

MsgAnswer FakeDialogs::messageBox(const QString& text, const QString& caption, MsgIcon icon,
                                  MsgButtons buttons) {
    log_.add("dialogs.message:" + text);
    shown.push_back({text, caption, icon, buttons});
    if (!answers_.empty()) {
        const MsgAnswer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
        return MsgAnswer::Retry;
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        break;
    }
    return MsgAnswer::Ok;
}

bool FakeDisplay::setMode(const DisplayMode& m) {
    log_.add(QStringLiteral("display.setMode:%1x%2x%3").arg(m.width).arg(m.height).arg(m.bitCount));
    current = m;
    return true;
}

void FakePointer::setPos(QPoint p) {
    log_.add(QStringLiteral("pointer.setPos:%1,%2").arg(p.x()).arg(p.y()));
    position = p;
}

int FakeRandom::below(int bound) {
    if (bound <= 0)
        return 0;
    if (next.empty())
        return 0;
    const int v = next.front();
    next.pop_front();
    return ((v % bound) + bound) % bound;
}

std::optional<QString> FakePreferences::read(const QString& name) {
    auto it = values.find(name);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

} // namespace vellora::platform
