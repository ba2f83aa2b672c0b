// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace vellora::config {

// The files of a shipped issue that are still coming out of its data pack
// while the reader reads. Names are relative to the working folder
// ("Videos/klip.avi"), "\" or "/" between folders, in any letter case.
class IncomingFiles {
public:
    virtual ~IncomingFiles() = default;
    // Returns once the file is out of the pack or failed to come out; for a
    // folder (a name ending in "/"), once every file in it is. Returns at
    // once for a name the pack does not hold.
    virtual void await(const QString& relative) = 0;
    // The names of the files in a folder that are still coming or failed,
    // as the pack stores them. Never waits.
    virtual QStringList namesIn(const QString& folder) = 0;
    // Whether a file is still on its way. Never waits.
    virtual bool isComing(const QString& relative) = 0;
};

} // namespace vellora::config
