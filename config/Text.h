#pragma once

#include <QString>

namespace vellora::config {

// Upper case as the keywords are compared: only a to z change, so
// "pátek" stays "PáTEK".
QString asciiUpper(const QString& text);

} // namespace vellora::config
