/*
 * Turns a string into a black-on-white QImage of its QR code: libqrencode encodes the UTF-8 bytes
 * in 8-bit mode at level M, and each dark module is painted as a square of moduleSize pixels,
 * offset by the quiet zone.
 */
#include "RelayQrCode.h"

#include <memory>
#include <qrencode.h>

QImage RelayQrCode::render(const QString& text, int moduleSize) {
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that fits; the unique_ptr frees the code
    // with QRcode_free on every return.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code || moduleSize < 1)
        return {};
    const int modules = code->width;
    // Example: a 25-module code at moduleSize 4 gives (25 + 2 * 4) * 4 = 132 pixels a side.
    const int side = (modules + 2 * kQuietZone) * moduleSize;
    QImage image(side, side, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // Index 0 is white, so the quiet zone and light modules need no drawing; only dark modules are
    // set to index 1.
    image.fill(0);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // Bit 0 of each byte tells a dark module.
            if (!(code->data[y * modules + x] & 1))
                continue;
            const int left = (x + kQuietZone) * moduleSize;
            const int top = (y + kQuietZone) * moduleSize;
            for (int dy = 0; dy < moduleSize; ++dy)
                for (int dx = 0; dx < moduleSize; ++dx)
                    image.setPixel(left + dx, top + dy, 1);
        }
    }
    return image;
}
