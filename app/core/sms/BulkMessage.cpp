/*
 * Converts message text between the window's box, what is sent and Config.Ini. lines splits on any
 * line-break style, withLineBreaks and lengthShown build and measure the CR LF form that is sent,
 * and the ini pair escapes the text to one line and back.
 */
#include "BulkMessage.h"

#include "GbkCodec.h"

#include <QFile>

QStringList BulkMessage::lines(const QString& text) {
    // Checked first, since splitting an empty string would give one blank line.
    if (text.isEmpty())
        return {};
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace('\r', '\n');
    // Only one break is chopped: "a\r\n\r\n" gives "a" and "".
    if (body.endsWith('\n'))
        body.chop(1);
    return body.split('\n');
}

QString BulkMessage::withLineBreaks(const QString& boxText) {
    QString text;
    for (const QString& line : lines(boxText))
        text += line + QStringLiteral("\r\n");
    return text;
}

int BulkMessage::lengthShown(const QString& boxText) {
    // Integer division drops an odd byte: "abc" plus CR LF is 5 bytes, shown as 2.
    return static_cast<int>(GbkCodec::fromUnicode(withLineBreaks(boxText)).size() / 2);
}

QString BulkMessage::toIniValue(const QString& boxText) {
    QString value;
    for (const QChar c : boxText) {
        if (c == '\\')
            value += QStringLiteral("\\\\");
        else if (c == '\n')
            value += QStringLiteral("\\n");
        else if (c != '\r')
            value += c;
    }
    return value;
}

QString BulkMessage::fromIniValue(const QString& value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash before any other character, or at the very end, stays as it is.
        if (value[i] == '\\' && i + 1 < value.size() &&
            (value[i + 1] == 'n' || value[i + 1] == '\\')) {
            text += value[i + 1] == 'n' ? QChar('\n') : QChar('\\');
            ++i;
        } else {
            text += value[i];
        }
    }
    return text;
}

bool BulkMessage::readLines(const QString& path, QStringList* out, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    *out = lines(GbkCodec::decodeText(file.readAll()));
    return true;
}
