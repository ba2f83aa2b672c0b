#pragma once

#include <QString>

namespace vellora::platform {

// The application's title: the caption of simple message boxes. Kept apart
// from Qt's display name, which Qt would append to every window's caption.
void setApplicationTitle(const QString& title);
QString applicationTitle();

} // namespace vellora::platform
