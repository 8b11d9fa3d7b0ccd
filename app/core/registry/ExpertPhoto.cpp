/*
 * Reads a chosen photograph file into the bytes to store and turns stored bytes back into an
 * image. load accepts JPEG or PNG by content, keeps the file's bytes when the picture fits
 * kLongestSide, and otherwise re-encodes a smaller JPEG. decode applies the same orientation
 * handling so the shown picture matches what load measured.
 */
#include "ExpertPhoto.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

QString ExpertPhoto::fileFilter() {
    return QStringLiteral(
        "照片文件 (*.jpg *.jpeg *.png);;jpg图片文件 (*.jpg *.jpeg);;png图片文件 (*.png)");
}

bool ExpertPhoto::load(const QString& path, QByteArray* bytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取照片文件：") + file.errorString();
        return false;
    }
    // The whole file is read once; the same bytes are either kept or decoded for scaling.
    const QByteArray raw = file.readAll();
    QBuffer buffer;
    buffer.setData(raw);
    buffer.open(QIODevice::ReadOnly);
    // The reader has no file name, so the format comes from the content, not the extension.
    QImageReader reader(&buffer);
    // Applies the orientation the file records, so width and height are measured as the picture is
    // shown.
    reader.setAutoTransform(true);
    const QByteArray format = reader.format().toLower();
    if (format != "jpeg" && format != "jpg" && format != "png") {
        if (error)
            *error = QStringLiteral("照片文件不是 JPEG 或 PNG 图片，请选择其它文件。");
        return false;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("照片文件已损坏，无法显示：") + reader.errorString();
        return false;
    }
    if (std::max(image.width(), image.height()) <= kLongestSide) {
        *bytes = raw;
        return true;
    }
    // Example: 4000×3000 becomes 1024×768, and 1500×2000 becomes 768×1024.
    image = image.scaled(kLongestSide, kLongestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG has no transparency: a PNG's clear parts become white.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    QByteArray scaled;
    QBuffer out(&scaled);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(90);
    if (!writer.write(flat)) {
        if (error)
            *error = QStringLiteral("照片无法缩小保存：") + writer.errorString();
        return false;
    }
    *bytes = scaled;
    return true;
}

// Empty bytes mean no photograph and return a null image without starting a reader.
QImage ExpertPhoto::decode(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}
