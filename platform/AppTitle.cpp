// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/AppTitle.h"

namespace vellora::platform {

namespace {
// A function-local static is built on the first call, so the title is ready even when another
// static asks for it. It holds the default until set.
QString& title() {
    static QString t = QStringLiteral("Vellora engine");
    return t;
}
} // namespace

void setApplicationTitle(const QString& t) {
    title() = t;
}
QString applicationTitle() {
    return title();
}

namespace {
double& scaleFactor() {
    static double s = 1.0;
    return s;
}
} // namespace

void setInterfaceScale(double scale) {
    scaleFactor() = scale;
}
double interfaceScale() {
    return scaleFactor();
}

} // namespace vellora::platform
