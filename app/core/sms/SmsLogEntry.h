#pragma once

#include <QDateTime>
#include <QString>

// One text message to one number, as table SmsLog keeps it.
struct SmsLogEntry {
    QString billid; // the project; empty for a bulk message
    QString mobile;
    QDateTime sentAt;
    QString way;    // kWayGsm or kWayApp
    QString result; // kSent, or kFailedPrefix followed by the reason
    QString reply;  // what the modem or the relay answered

    static inline const QString kWayGsm = QStringLiteral("GSM");
    static inline const QString kWayApp = QStringLiteral("APP");
    static inline const QString kSent = QStringLiteral("成功");
    static inline const QString kFailedPrefix = QStringLiteral("失败：");

    static QString failed(const QString& reason) { return kFailedPrefix + reason; }
    bool sent() const { return result == kSent; }
};
