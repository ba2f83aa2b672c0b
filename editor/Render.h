// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "config/IssueConfig.h"
#include "config/Options.h"
#include "platform/Platform.h"

namespace vellora::editor {

// The editors' tools: --render and --page-info. Lays the article out exactly
// as the reader does, without a window. Returns the exit status.
int runPageTool(const config::StartOptions& options, config::IssueConfig& issue,
                platform::Platform platform);

} // namespace vellora::editor
