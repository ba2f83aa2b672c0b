// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <functional>

namespace vellora::pack {

// RAR archives of the issue: the data pack unpacked at start-up, and the
// archive dialog that installs an archive into a folder of the reader's
// choice.
class Archives {
public:
    virtual ~Archives() = default;
    // Unpacks the data pack into the working folder, telling the progress
    // in percent; false ends the program before the desktop is taken over.
    virtual bool ExtractArchive(const QString& pack, const QString& target,
                                const std::function<void(int percent)>& gauge) = 0;
    virtual void ShowArchive(const QString& source, const QString& folder) = 0;
    // The reader is ending (a signal, a logout, Esc): an unpacking under
    // way stops at once and says nothing.
    virtual void StopUnpacking() {}
};

// Leaves the working folder as it is: issues read straight from their
// folders need nothing unpacked.
class NullArchives : public Archives {
public:
    bool ExtractArchive(const QString&, const QString&, const std::function<void(int)>&) override {
        return true;
    }
    void ShowArchive(const QString&, const QString&) override {}
};

inline Archives& nullArchives() {
    static NullArchives none;
    return none;
}

} // namespace vellora::pack
