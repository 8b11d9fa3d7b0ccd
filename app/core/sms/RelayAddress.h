#pragma once

#include <QString>

// The address the phones on the local network reach this computer at.
class RelayAddress {
public:
    // The first IPv4 address of an interface that is up, running and not
    // the loopback; "127.0.0.1" when there is none.
    static QString localIPv4();
    // "服务器地址：" and the address, as the window shows it.
    static QString caption(const QString& address) {
        return QStringLiteral("服务器地址：") + address;
    }
};
