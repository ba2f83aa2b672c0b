// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for one picture loader, chosen when it is built:
// VELLORA_FUZZ_FORMAT is "bmp", "jpeg", "ico", "gif", "wmf", "emf" or "cur".
#include "screen/CursorFile.h"
#include "screen/PictureLoader.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (std::strcmp(VELLORA_FUZZ_FORMAT, "cur") == 0) {
        (void)vellora::screen::readCursorFile(bytes);
        return 0;
    }
    // The GIF loader is also asked for a later frame, as rubrics and items do.
    const int frame = std::strcmp(VELLORA_FUZZ_FORMAT, "gif") == 0 ? 1 : 0;
    (void)vellora::screen::decodePicture(bytes, VELLORA_FUZZ_FORMAT, frame, QStringLiteral("f"));
    return 0;
}
