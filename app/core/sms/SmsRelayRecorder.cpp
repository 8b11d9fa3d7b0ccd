#include "SmsRelayRecorder.h"

#include "RelayLog.h"
#include "SmsLogStore.h"
#include "SmsRelayQueue.h"

#include <QCoreApplication>

SmsRelayRecorder::SmsRelayRecorder(SmsRelayQueue* queue, QSqlDatabase db, RelayLog* log,
                                   const QString& billID, QObject* parent)
    : QObject(parent), db_(std::move(db)), log_(log), billID_(billID) {
    // Queued even when the queue is taken from on this thread, so that a
    // slow write never holds up a reply.
    connect(queue, &SmsRelayQueue::taken, this, &SmsRelayRecorder::record, Qt::QueuedConnection);
}

void SmsRelayRecorder::record(const QString& number, const QDateTime& at) {
    SmsLogEntry entry;
    entry.billid = billID_;
    entry.mobile = number;
    entry.sentAt = at;
    entry.way = SmsLogEntry::kWayApp;
    // Handed to the phone: whether the phone then sent it, the relay never
    // hears.
    entry.result = SmsLogEntry::kSent;
    entry.reply = kReply;
    QString error;
    if (!SmsLogStore::append(db_, entry, &error) && log_)
        log_->add(kFailed + error);
}

void SmsRelayRecorder::flush() {
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
