// SPDX-License-Identifier: GPL-2.0-or-later
// The floor for start-up measurements: a bare Qt window shown full screen,
// ending at its first paint.
#include "tools/bench/BareWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vellora::bench::BareWindow w;
    return w.run();
}
