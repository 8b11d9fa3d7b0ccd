#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The serial ports the modem library can open, in the library's own order,
// so that the port list shows the devices this machine has and entry i is
// the library's port i + 1. A device named in SMSMODEM_DEVICE serves every
// port; the list then holds that one device.
class ModemPorts {
public:
    struct Port {
        QString name; // the device below /dev ("ttyUSB0", "pts/3")
        int number;   // what Sms_Connection is given
    };

    static QList<Port> list();
    // The same rule on a device folder of the caller's choosing.
    static QList<Port> list(const QString& namedDevice, const QString& devicesFolder);

    // The rates the modem window offers, fastest first.
    static QStringList rates();
    // The rate of a list position; 9600 for a position outside the list.
    static int rateAt(int index);
};
