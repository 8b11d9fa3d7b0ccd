/*
 * Lists the modem ports the window offers and maps rate list positions to rates; each port number
 * is its list position plus one, which matches the library's numbering.
 */
#include "ModemPorts.h"

#include "PortResolver.h"
#include "smsmodem/SmsModem.h"

namespace {

QString nameBelowDev(const QString& device) {
    const QString dev = QStringLiteral("/dev/");
    return device.startsWith(dev) ? device.mid(dev.size()) : device;
}

} // namespace

QList<ModemPorts::Port> ModemPorts::list() {
    return list(qEnvironmentVariable("SMSMODEM_DEVICE"), QStringLiteral("/dev"));
}

QList<ModemPorts::Port> ModemPorts::list(const QString& namedDevice, const QString& devicesFolder) {
    // A named device replaces the scan: "/dev/ttyUSB0" gives one port, "ttyUSB0", numbered 1.
    if (!namedDevice.isEmpty())
        return {{nameBelowDev(namedDevice), 1}};
    QList<Port> ports;
    for (const std::string& device :
         smsmodem::PortResolver::candidates(devicesFolder.toStdString())) {
        // Never more entries than the library has ports.
        if (ports.size() == SMSMODEM_PORT_MAX)
            break;
        const QString path = QString::fromStdString(device);
        const QString folder = devicesFolder + '/';
        // A path under the scanned folder keeps only its relative part, so "/dev/pts/3" found in
        // "/dev" gives "pts/3".
        ports.append({path.startsWith(folder) ? path.mid(folder.size()) : nameBelowDev(path),
                      static_cast<int>(ports.size()) + 1});
    }
    return ports;
}

QStringList ModemPorts::rates() {
    return {"115200", "57600", "38400", "19200", "9600", "4800",
            "2400",   "1200",  "600",   "300",   "150"};
}

int ModemPorts::rateAt(int index) {
    const QStringList all = rates();
    // Position 4 gives 9600, and so do -1 and 11.
    return index >= 0 && index < all.size() ? all[index].toInt() : 9600;
}
