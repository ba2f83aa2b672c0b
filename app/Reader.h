#pragma once

#include "app/Options.h"
#include "app/TForm1.h"
#include "platform/Platform.h"

namespace vellora::app {

// The process entry after argument parsing: the splash, the nine windows in
// their order, the end of start-up and the event loop. Returns the exit code.
// With firstFrameOnly the reader ends as soon as the navigation screen has
// been drawn once (for start-up measurements).
int runReader(const StartOptions& options, platform::Platform platform, Services services,
              bool firstFrameOnly = false);

} // namespace vellora::app
