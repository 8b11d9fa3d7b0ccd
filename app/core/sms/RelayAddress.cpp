/*
 * Picks the address shown in the relay window by walking the network interfaces in the order Qt
 * lists them.
 */
#include "RelayAddress.h"

#include <QNetworkInterface>

QString RelayAddress::localIPv4() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = interface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            const QHostAddress address = entry.ip();
            // IPv6 entries and loopback addresses are skipped, even on an interface that passed
            // the checks above.
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                return address.toString();
        }
    }
    // Also the answer when every interface is down or has only IPv6 addresses.
    return QStringLiteral("127.0.0.1");
}
