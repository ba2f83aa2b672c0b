#pragma once

#include <QString>

namespace vellora::pack {

// RAR archives of the issue: the data pack unpacked at start-up, and the
// archive dialog that installs an archive into a folder of the reader's
// choice.
class Archives {
public:
    virtual ~Archives() = default;
    // Unpacks the data pack into the working folder; false ends the program
    // before the desktop is taken over.
    virtual bool ExtractArchive(const QString& pack, const QString& target) = 0;
    virtual void ShowArchive(const QString& source, const QString& folder) = 0;
};

// Leaves the working folder as it is: issues read straight from their
// folders need nothing unpacked.
class NullArchives : public Archives {
public:
    bool ExtractArchive(const QString&, const QString&) override { return true; }
    void ShowArchive(const QString&, const QString&) override {}
};

inline Archives& nullArchives() {
    static NullArchives none;
    return none;
}

} // namespace vellora::pack
