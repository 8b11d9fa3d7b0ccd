#pragma once

#include <QString>

// What the relay server tells its user, the same from the window and from
// the command line.
struct SmsRelayTexts {
    static inline const QString kNoNumbers = QStringLiteral("没有短信号码");
    static inline const QString kNoText = QStringLiteral("没有短信内容");
    static inline const QString kStarted = QStringLiteral("成功启动");
    static inline const QString kStartFailed = QStringLiteral("启动服务器失败：");

    // The log line of a start.
    static QString count(qsizetype numbers) { return QStringLiteral("条数：%1").arg(numbers); }
};
