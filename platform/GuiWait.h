// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>

class QEventLoop;
class QObject;

namespace vellora::platform {

// The one way the reader's own thread waits for work done beside it (an
// entry of the data pack, a step of an archive): the screen goes on
// painting, the reader's clicks and keys wait, and whatever of the reader
// asks to run meanwhile through afterGuiWait runs once the wait is over.
// The loop is the caller's, so that whoever finishes the work can end it
// early. False when the reader is quitting: its loops then return at once.
bool waitOnGui(QEventLoop& loop, const std::function<bool()>& done);

// Runs now, or, while the reader's thread waits, once the outermost wait is
// over: an action that would open an article inside another's layout.
void afterGuiWait(std::function<void()> action);
bool guiWaiting();

// What one of the reader's own timers or queued calls does, made to keep
// out of waits: run now, or once after the wait however many ticks came
// meanwhile, and not at all if its owner is gone by then.
std::function<void()> outsideGuiWait(QObject* owner, std::function<void()> action);

} // namespace vellora::platform
