// SPDX-License-Identifier: GPL-2.0-or-later
// vellora-network: whether the computer is on line, as a module the reader
// loads when a web link or a letter first asks, so a start does not load Qt
// Network and the Kerberos and proxy libraries behind it.
#include <QNetworkInformation>

extern "C" __attribute__((visibility("default"))) bool vellora_network_connected() {
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return true;
    const auto* info = QNetworkInformation::instance();
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}
