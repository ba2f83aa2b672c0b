// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/GuiWait.h"

#include <QEventLoop>
#include <QPointer>
#include <memory>
#include <vector>

namespace vellora::platform {

namespace {

// What QEventLoop::exec answers once the application is quitting.
constexpr int kQuitting = -1;
int depth = 0;
std::vector<std::function<void()>> afterwards;

} // namespace

// depth counts nested waits, and only the outermost one runs the queued actions. exec is repeated
// until done holds. A -1 from exec ends the wait, which then reports quitting.
bool waitOnGui(QEventLoop& loop, const std::function<bool()>& done) {
    ++depth;
    bool quitting = false;
    while (!done())
        if (loop.exec(QEventLoop::ExcludeUserInputEvents) == kQuitting) {
            quitting = true;
            break;
        }
    if (--depth == 0)
        // What came meanwhile, in order; what it asks in turn runs too.
        while (!afterwards.empty()) {
            // Each action is taken off the queue before it runs, so the queue stays consistent if
            // the action adds to it.
            auto action = std::move(afterwards.front());
            afterwards.erase(afterwards.begin());
            action();
        }
    return !quitting;
}

void afterGuiWait(std::function<void()> action) {
    if (depth > 0)
        afterwards.push_back(std::move(action));
    else
        action();
}

bool guiWaiting() {
    return depth > 0;
}

std::function<void()> outsideGuiWait(QObject* owner, std::function<void()> action) {
    // The shared flag allows one deferred run per callable, however often it is called meanwhile.
    // The QPointer becomes null once the owner is destroyed.
    auto queued = std::make_shared<bool>(false);
    return [owner = QPointer<QObject>(owner), action = std::move(action), queued] {
        if (depth == 0)
            return action();
        if (*queued)
            return;
        *queued = true;
        afterwards.push_back([owner, action, queued] {
            *queued = false;
            if (owner)
                action();
        });
    };
}

} // namespace vellora::platform
