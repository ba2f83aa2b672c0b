// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: Engine.ini as the reader reads it, section, key and the
// comma-separated fields of a value.
#include "config/Ini.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView ini(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* section : {"Main", "Rubrics", "Items", "main"})
        for (const char* key : {"Title", "1", "2", "Email", "skladeb"}) {
            const QString value =
                QString::fromLatin1(vellora::config::profileValue(ini, section, key));
            for (int n = 0; n <= 52; n += 13)
                (void)vellora::config::numericField(vellora::config::listField(value, n));
        }
    return 0;
}
