// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace vellora::platform {

// A disc image as its .cue sheet describes it: FILE, TRACK and INDEX 01
// lines over raw 2352-byte sectors. The image's files follow one another,
// so a track's sectors are numbered across the whole image.
struct CueSheet {
    static constexpr int kSectorBytes = 2352;
    struct File {
        QString path;
        long firstSector = 0; // of the whole image
        long sectors = 0;
    };
    struct Track {
        int number = 0;
        bool audio = false;
        long first = 0, last = -1; // sectors of the whole image, last included
    };
    std::vector<File> files;
    std::vector<Track> tracks; // in the sheet's order

    // None when the sheet cannot be read, names no track, or a file it
    // names is missing.
    static std::optional<CueSheet> read(const QString& cuePath);
};

} // namespace vellora::platform
