// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "app/Services.h"
#include "app/TForm1.h"
#include "config/IssueConfig.h"
#include "config/Options.h"
#include "platform/Platform.h"
#include "screen/CursorTable.h"
#include <QStringList>

namespace vellora::app {

// The process entry after argument parsing: the splash, the nine windows in
// their order, the end of start-up and the event loop. Returns the exit code.
// With firstFrameOnly the reader ends as soon as its first full-screen picture
// (the navigation screen, or the intro above it) has
// been drawn once (for start-up measurements).
// What keeps the reader from starting on the issue, in the reader's words:
// a path that is no issue, a missing folder, or its Engine.ini (development
// mode) or data pack. Empty when there is an issue to read.
QString issueProblem(const config::StartOptions& options);
// The one message for every way of naming no issue: the path and what is
// missing there.
QString noIssueMessage(const config::StartOptions& options, const QString& problem);

// Asks the reader for the issue's folder, offering the last issues read,
// and names the issue by it; false when the reader cancels.
bool askForIssue(config::StartOptions& options, platform::Dialogs& dialogs,
                 const QStringList& recent);

// Scales the application's font, and so its boxes and tooltips, by the
// factor the 800x600 screen is scaled by on a screen of this size.
void scaleInterfaceToScreen(QSize screen);

int runReader(config::IssueConfig& issue, screen::CursorTable& cursors, platform::Platform platform,
              Services services, bool firstFrameOnly = false);

} // namespace vellora::app
