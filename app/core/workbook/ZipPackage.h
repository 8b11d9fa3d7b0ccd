#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

struct zip;

// The zip container of an Office Open XML file, opened read-only with libzip
// from a file or from bytes in memory. A part is read whole, and only up to
// kMaxPartSize: a few kilobytes of deflated zeros can claim gigabytes.
class ZipPackage {
public:
    static constexpr qint64 kMaxPartSize = qint64(512) << 20;

    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Null with the reason when the file is no readable zip container.
    static std::unique_ptr<ZipPackage> openFile(const QString& path, QString* reason);
    static std::unique_ptr<ZipPackage> fromBytes(const QByteArray& bytes, QString* reason);

    // Part names are matched ignoring case, as Office does ("xl/SharedStrings.xml").
    bool contains(const QString& name) const;
    // The part's uncompressed bytes; false with the reason when it is missing,
    // damaged, encrypted or too large.
    bool read(const QString& name, QByteArray* data, QString* reason) const;

private:
    ZipPackage(zip* archive, const QByteArray& bytes);

    zip* archive_;
    QByteArray bytes_; // the buffer libzip reads from, when opened from bytes
};
