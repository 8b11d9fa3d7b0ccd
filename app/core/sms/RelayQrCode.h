#pragma once

#include <QImage>
#include <QString>

// A QR code for the phone application to scan: the relay's address and
// port, "<address>:<port>", black modules on white with the standard quiet
// zone of four modules around them.
class RelayQrCode {
public:
    static constexpr int kQuietZone = 4;

    // moduleSize pixels per module; a null image when the text cannot be
    // encoded.
    static QImage render(const QString& text, int moduleSize);
    static QString text(const QString& address, quint16 port) {
        return address + QLatin1Char(':') + QString::number(port);
    }
};
