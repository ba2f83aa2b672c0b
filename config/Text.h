#pragma once

#include <QString>

namespace vellora::config {

// Upper case as the keywords are compared: only a to z change, so
// "pátek" stays "PáTEK".
QString asciiUpper(const QString& text);

// The part of a name after its last "\" or "/".
QString namePart(const QString& name);

// A name without its extension (the part from the last dot).
QString withoutExtension(const QString& name);

} // namespace vellora::config
