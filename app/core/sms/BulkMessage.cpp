#include "BulkMessage.h"

#include "GbkCodec.h"

#include <QFile>

QStringList BulkMessage::lines(const QString& text) {
    if (text.isEmpty())
        return {};
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace('\r', '\n');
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
    return static_cast<int>(GbkCodec::fromUnicode(withLineBreaks(boxText)).size() / 2);
}

bool BulkMessage::readLines(const QString& path, QStringList* out, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text =
        GbkCodec::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : GbkCodec::toUnicode(bytes);
    *out = lines(text);
    return true;
}
