#pragma once

#include "app/Options.h"
#include "app/Services.h"
#include "config/IssueConfig.h"
#include "platform/Platform.h"

namespace vellora::app {

// The editors' tools: --render and --page-info. Lays the article out exactly
// as the reader does, without a window. Returns the exit status.
int runPageTool(const StartOptions& options, config::IssueConfig& issue,
                platform::Platform platform, Services services);

} // namespace vellora::app
