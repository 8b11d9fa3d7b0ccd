#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// An expert's photograph as stored: the JPEG or PNG bytes as they were
// chosen, or, for a picture larger than kLongestSide on its long side, that
// picture scaled down and stored as JPEG, so that a camera's photograph does
// not swell the register.
class ExpertPhoto {
public:
    static constexpr int kLongestSide = 1024;

    // The file dialog's filter.
    static QString fileFilter();
    // False with a clear reason when the file cannot be read or is no JPEG or
    // PNG picture; bytes is then untouched.
    static bool load(const QString& path, QByteArray* bytes, QString* error);
    // The picture stored in the record; a null image for none or bad bytes.
    static QImage decode(const QByteArray& bytes);
};
