#include "platform/AppTitle.h"

namespace vellora::platform {

namespace {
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

} // namespace vellora::platform
