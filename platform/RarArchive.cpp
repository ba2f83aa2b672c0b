// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/RarArchive.h"

namespace vellora::platform {

int unpackEntries(RarArchive& rar, const QString& target, const QByteArray& password,
                  const RarPass& pass) {
    RarEntry entry;
    int number = 0;
    int result = 0;
    const auto header = [&] { return rar.readHeader(entry); };
    // Each header read goes through pass.run when one is given. The loop stops at the first
    // nonzero header code, which is returned, e.g. kEndOfArchive after the last entry.
    while ((result = pass.run ? pass.run(header) : header()) == 0) {
        ++number;
        // A pass ended by before or after returns 0, not the header code.
        if (pass.before && pass.before(entry, number) == RarPass::Stop)
            return 0;
        // The password is set again for every entry because setPassword covers only the next one.
        rar.setPassword(password);
        const auto step = [&] { return rar.extract(target); };
        const int done = pass.run ? pass.run(step) : step();
        if (pass.after && !pass.after(entry, number, done))
            return 0;
    }
    return result;
}

} // namespace vellora::platform
