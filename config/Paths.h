#pragma once

#include <QString>

namespace vellora::config {

// Issues are written on systems whose file names ignore letter case and use
// "\" between folders. Joins name to folder and finds each part on disk: the
// exact spelling first, else the only-case-differing one. A part that exists
// in no spelling is kept as written, so the result names a missing file.
QString findInFolder(const QString& folder, const QString& name);

// True for an existing regular file (symbolic links to one included).
bool fileExists(const QString& path);
bool folderExists(const QString& path);

} // namespace vellora::config
