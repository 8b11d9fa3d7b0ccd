#pragma once

#include <QByteArray>
#include <QString>

// What a phone receives from the relay server: one JSON object
// {"tel":"<number>","msg":"<text>"} in GBK, tel before msg, with no line
// terminator. The values are escaped as JSON strings, so a quote, a
// backslash or a line break in the message still reads as one value; a
// character GBK cannot hold travels as a \u escape instead of a '?'.
class SmsRelayReply {
public:
    // The whole reply for one number.
    static QByteArray compose(const QString& number, const QString& text);
    // The reply once the list is used up: {"tel":"","msg":""}.
    static QByteArray empty();
    // A value as it stands between the quotes of a JSON string, in GBK.
    static QByteArray escaped(const QString& value);
    // The reply from its already escaped pieces (the text is escaped once
    // per run of the server, not once per phone).
    static QByteArray assemble(const QByteArray& escapedNumber, const QByteArray& escapedText);
};
