#pragma once

#include <QString>
#include <QStringList>

// The text and the number list of a bulk message as the modem window keeps
// them: a box's lines, each sent with a line break after it, and a list
// loaded from a text file line by line.
class BulkMessage {
public:
    // The lines of a text as a list box or a memo holds them: a line break
    // at the very end starts no further line; blank lines inside are kept.
    static QStringList lines(const QString& text);
    // Every line followed by CR LF.
    static QString withLineBreaks(const QString& boxText);
    // What the window shows as the length: the GBK bytes of the text with
    // its line breaks, halved and rounded down (a Chinese character counts
    // two bytes, a line break two).
    static int lengthShown(const QString& boxText);

    // The text as one Config.Ini value and back: a line break is kept as
    // "\n" and a backslash as "\\", since a value ends at its line's end.
    // A value without backslashes reads as itself.
    static QString toIniValue(const QString& boxText);
    static QString fromIniValue(const QString& value);

    // The lines of a text file, in UTF-8 or else GBK; false with the reason
    // when the file cannot be read.
    static bool readLines(const QString& path, QStringList* out, QString* error);
};
