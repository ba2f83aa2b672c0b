// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>

namespace vellora::config {

// The value of key in section of an INI text, read by the profile rules
// issues are written for: names compared without case, the first match
// wins, blanks around the value and one pair of enclosing quotes dropped,
// lines starting with ';' ignored, at most 254 characters, and trailing blanks
// and control characters removed. Missing section or key: empty.
QByteArray profileValue(QByteArrayView ini, QByteArrayView section, QByteArrayView key);

// The keys the same rules reach, with the lines they stand on (from 1):
// the first section of a name only, the first key of a name in it. For
// reports that point where the reader reads.
class ProfileIndex {
public:
    explicit ProfileIndex(QByteArrayView ini);
    // The key's line, or 0 when the reader does not read it.
    int line(const QString& section, const QString& key) const;
    // The keys of a section in the order they are written.
    QStringList keys(const QString& section) const;

private:
    struct Keys {
        QStringList names;
        std::map<QString, int> lines; // upper-case key to line
    };
    std::map<QString, Keys> sections_; // upper-case section name
};

// Field n (from 1) of a comma-separated list value, exactly as written.
// n <= 1 is the first field; a field past the end is empty.
QString listField(const QString& value, int n);

// A numeric field (rubric and item positions, TextArea): converted like
// every number of the issue, and 0 when it is empty or no integer. Held to
// +-2^24, far off any screen, so a position plus a picture's size cannot
// overflow.
int numericField(const QString& field);

} // namespace vellora::config
