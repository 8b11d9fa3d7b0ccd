#pragma once

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class RelayLog;
class SmsRelayQueue;

// Writes every number the relay hands out into the message record
// (SmsLog, way "APP"), on the recorder's own thread with its connection:
// the serving thread only queues the number and never waits for the
// database. A failed write is told in the relay log.
class SmsRelayRecorder : public QObject {
    Q_OBJECT
public:
    // db belongs to the thread this object lives in; log may be nullptr.
    // billID names the project the numbers belong to; empty for a bulk
    // message.
    SmsRelayRecorder(SmsRelayQueue* queue, QSqlDatabase db, RelayLog* log,
                     const QString& billID = QString(), QObject* parent = nullptr);

    static inline const QString kReply = QStringLiteral("客户端取走号码");
    static inline const QString kFailed = QStringLiteral("短信记录写入失败：");

    void record(const QString& number, const QDateTime& at);
    // Writes the numbers still queued for this recorder now; the owner calls
    // it once the server has stopped, before letting the recorder go.
    void flush();

private:
    QSqlDatabase db_;
    RelayLog* log_;
    QString billID_;
};
