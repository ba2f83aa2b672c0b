// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "config/IssueConfig.h"
#include "config/Options.h"
#include "platform/Platform.h"
#include "platform/RarArchive.h"

namespace vellora::editor {

// The editors' tools: --render and --page-info. Lays the article out exactly
// as the reader does, without a window. Returns the exit status.
int runPageTool(const config::StartOptions& options, config::IssueConfig& issue,
                platform::Platform platform);
// The same on the issue as given: a shipped issue's pack is unpacked into a
// scratch folder first, as --check does.
int runPageTool(const config::StartOptions& options, const QByteArray& packPassword,
                platform::RarArchive& rar, platform::Preferences& preferences,
                const config::Codepage& codepage, platform::Platform platform);

} // namespace vellora::editor
