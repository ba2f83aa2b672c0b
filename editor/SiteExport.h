// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "config/IssueConfig.h"
#include "config/Options.h"
#include "editor/IssueCheck.h"
#include "platform/RarArchive.h"
#include "platform/System.h"

#include <QString>
#include <cstdio>
#include <vector>

namespace vellora::editor {

struct SiteSummary {
    int articles = 0;
    int shows = 0;
    int files = 0;
    // Links and items the site leaves out, and why.
    std::vector<Finding> notes;
    // Files of the site that could not be written.
    QStringList unwritten;
};

// Writes the issue as a static web site into out (which must exist): the
// navigation screen with its rubrics and items, every article the reader can
// reach as its page picture with its links, picture shows as galleries, and
// the sounds, videos, archives and files they open. Nothing is read or copied
// from outside the issue. Each page is laid out, written and let go before
// the next, so memory holds one page at a time.
SiteSummary exportSite(config::IssueConfig& issue, const QString& filesFolder, const QString& out);

// --export-site: unpacks a shipped issue first, refuses an OUT folder with
// something in it unless --force. Exit status 0 when written, 1 when OUT
// cannot be written, 2 for a usage error.
int runSiteExport(const config::StartOptions& options, const QByteArray& packPassword,
                  platform::RarArchive& rar, platform::Preferences& preferences,
                  const config::Codepage& codepage);

} // namespace vellora::editor
