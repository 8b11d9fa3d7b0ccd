#pragma once

#include <QByteArray>
#include <QString>

// Conversion between the program's Unicode text and GBK bytes, for the places
// where a rule works on GBK bytes or a peer speaks GBK. Characters GBK cannot
// hold become '?'; invalid GBK bytes become U+FFFD.
class GbkCodec {
public:
    static QByteArray fromUnicode(const QString& text);
    static QString toUnicode(const QByteArray& gbk);
    static bool isValidUtf8(const QByteArray& bytes);
    // A text file as the office's editors leave it: every leading UTF-8
    // byte order mark dropped (some editors add one to a file that has one
    // already), then UTF-8 when the bytes are valid UTF-8, else GBK.
    static QString decodeText(QByteArray bytes);
};
