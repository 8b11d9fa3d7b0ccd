/*
 * Drives the modem library for a batch send and records each result. connectModem and
 * disconnectModem wrap the library's connection calls; start runs sendEach on a worker thread and
 * sendAll runs it on the caller's thread. Both go through prepare first. Every attempt then
 * reaches record on the object's thread, which writes to SmsLog, fills the summary and emits
 * progress; complete then works out what was not tried and emits finished. stop_ is the only
 * member the worker reads while it runs.
 */
#include "ModemSender.h"

#include "SmsLogStore.h"
#include "smsmodem/SmsModem.h"

#include <QEventLoop>
#include <QThread>
#include <functional>

namespace {

// Passed to Sms_Connection as the caller's name.
constexpr char kIdentification[] = "Panelpick";

// The library's result as the log keeps it: the modem's own answer does not
// pass its exports, the result code does.
QString replyText(int code) {
    // Code 1 is the library's success.
    switch (code) {
    case 1:
        return QStringLiteral("OK");
    case SMSMODEM_ERR_ARGUMENT:
        return QStringLiteral("SMSMODEM_ERR_ARGUMENT");
    case SMSMODEM_ERR_PORT:
        return QStringLiteral("SMSMODEM_ERR_PORT");
    case SMSMODEM_ERR_RATE:
        return QStringLiteral("SMSMODEM_ERR_RATE");
    case SMSMODEM_ERR_OPEN:
        return QStringLiteral("SMSMODEM_ERR_OPEN");
    case SMSMODEM_ERR_NO_MODEM:
        return QStringLiteral("SMSMODEM_ERR_NO_MODEM");
    case SMSMODEM_ERR_NOT_CONNECTED:
        return QStringLiteral("SMSMODEM_ERR_NOT_CONNECTED");
    case SMSMODEM_ERR_NUMBER:
        return QStringLiteral("SMSMODEM_ERR_NUMBER");
    case SMSMODEM_ERR_TEXT:
        return QStringLiteral("SMSMODEM_ERR_TEXT");
    case SMSMODEM_ERR_REFUSED:
        return QStringLiteral("SMSMODEM_ERR_REFUSED");
    case SMSMODEM_ERR_TIMEOUT:
        return QStringLiteral("SMSMODEM_ERR_TIMEOUT");
    case SMSMODEM_ERR_PORT_LOST:
        return QStringLiteral("SMSMODEM_ERR_PORT_LOST");
    default:
        return QString::number(code);
    }
}

// Sends to each number in turn until done or stopped; deliver is told of
// every attempt, and the count of numbers tried is returned.
int sendEach(const QStringList& numbers, const QString& text, const std::atomic<bool>& stop,
             const std::function<void(int, const QString&, int)>& deliver) {
    // The text is encoded once for all numbers.
    const QByteArray body = text.toUtf8();
    int index = 0;
    for (; index < numbers.size(); ++index) {
        // Checked before each number, so a stop lets the number under way finish and leaves the
        // rest untried.
        if (stop)
            break;
        const QString& number = numbers[index];
        deliver(index, number, Sms_Send(number.toUtf8().constData(), body.constData()));
    }
    // index is the count tried: numbers.size() unless stopped, or for example 2 when a stop comes
    // during the second of five.
    return index;
}

} // namespace

ModemSender::ModemSender(const QSqlDatabase& db, const QString& billID, QObject* parent)
    : QObject(parent), db_(db), billID_(billID) {}

ModemSender::~ModemSender() {
    stop_ = true;
    joinThread();
}

ModemSender::Connection ModemSender::connectModem(const Line& line) {
    Connection connection;
    // The service centre is set before connecting; if that fails, its code is returned with ok
    // false and no connection is tried.
    const QByteArray centre = line.serviceCentre.trimmed().toUtf8();
    connection.code = Sms_SetServiceCentre(centre.constData());
    if (connection.code != 1)
        return connection;
    char chip[SMSMODEM_CHIP_BYTES] = {};
    int32_t extra = 0;
    // The window of old always opened the modem at 9600 and only remembered
    // the rate list's choice; the chosen rate is passed here, since a modem
    // set to a fixed rate answers at that rate only.
    connection.code = Sms_Connection(kIdentification, line.port, line.rate, chip, &extra);
    // The chip name is read only after a successful connection.
    connection.ok = connection.code == 1;
    if (connection.ok)
        connection.chip = QString::fromUtf8(chip);
    return connection;
}

void ModemSender::disconnectModem() {
    Sms_Disconnection();
}

QString ModemSender::reason(int code) {
    switch (code) {
    case 1:
        return QString();
    case SMSMODEM_ERR_ARGUMENT:
        return QStringLiteral("参数无效");
    case SMSMODEM_ERR_PORT:
        return QStringLiteral("没有这个端口");
    case SMSMODEM_ERR_RATE:
        return QStringLiteral("不支持这个速率");
    case SMSMODEM_ERR_OPEN:
        return QStringLiteral("端口无法打开");
    case SMSMODEM_ERR_NO_MODEM:
        return QStringLiteral("短信猫没有应答");
    case SMSMODEM_ERR_NOT_CONNECTED:
        return QStringLiteral("短信猫没有连接");
    case SMSMODEM_ERR_NUMBER:
        return QStringLiteral("电话号码无效");
    case SMSMODEM_ERR_TEXT:
        return QStringLiteral("短信内容无效或过长");
    case SMSMODEM_ERR_REFUSED:
        return QStringLiteral("短信猫拒绝发送");
    case SMSMODEM_ERR_TIMEOUT:
        return QStringLiteral("短信猫应答超时");
    case SMSMODEM_ERR_PORT_LOST:
        return QStringLiteral("短信猫连接中断");
    default:
        return QStringLiteral("未知错误（%1）").arg(code);
    }
}

bool ModemSender::prepare(const QStringList& numbers, QString* error) {
    // Checked before anything else, so the state of a running send is left alone.
    if (running_) {
        *error = QStringLiteral("短信正在发送中");
        return false;
    }
    if (!SmsLogStore::available(db_, error))
        return false;
    // Releases a worker that has already finished before numbers_ and the summary are replaced.
    joinThread();
    numbers_ = numbers;
    summary_ = Summary();
    // Cleared last, so a stop asked for before this call does not carry into the new send.
    stop_ = false;
    return true;
}

bool ModemSender::start(const QStringList& numbers, const QString& text, QString* error) {
    if (!prepare(numbers, error))
        return false;
    running_ = true;
    // The results are handed to this object's thread, which owns the
    // database connection and the receivers.
    thread_.reset(QThread::create([this, numbers, text] {
        const int tried =
            sendEach(numbers, text, stop_, [this](int index, const QString& number, int code) {
                // With this as the context, record is queued to the object's thread; the posts
                // keep their order, so complete runs after every record.
                QMetaObject::invokeMethod(
                    this, [this, index, number, code] { record(index, number, code); });
            });
        QMetaObject::invokeMethod(this, [this, tried] { complete(tried); });
    }));
    thread_->start();
    return true;
}

bool ModemSender::sendAll(const QStringList& numbers, const QString& text, Summary* summary,
                          QString* error) {
    if (!prepare(numbers, error))
        return false;
    running_ = true;
    const int tried =
        sendEach(numbers, text, stop_, [this](int index, const QString& number, int code) {
            record(index, number, code);
        });
    // Runs on this thread with no worker, so joinThread inside complete finds nothing to wait for.
    complete(tried);
    *summary = summary_;
    return true;
}

void ModemSender::waitForFinished() {
    if (!running_)
        return;
    // A local loop lets the queued record and complete calls run; finished cannot slip in between
    // the running_ check and exec, since complete runs on this same thread.
    QEventLoop loop;
    connect(this, &ModemSender::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void ModemSender::record(int index, const QString& number, int code) {
    const bool ok = code == 1;
    SmsLogEntry entry;
    entry.billid = billID_;
    entry.mobile = number;
    entry.way = SmsLogEntry::kWayGsm;
    // result holds the reason shown to the user, while reply keeps the code's name as replyText
    // gives it.
    entry.result = ok ? SmsLogEntry::kSent : SmsLogEntry::failed(reason(code));
    entry.reply = replyText(code);
    QString error;
    // Only the first failed log write is kept, and sending goes on regardless.
    if (!SmsLogStore::append(db_, entry, &error) && summary_.logError.isEmpty())
        summary_.logError = error;
    (ok ? summary_.sent : summary_.failed).append(number);
    // These two codes mean the modem must be connected again.
    if (code == SMSMODEM_ERR_PORT_LOST || code == SMSMODEM_ERR_NOT_CONNECTED)
        summary_.connectionLost = true;
    emit progress(index, number, ok, reason(code));
}

void ModemSender::complete(int tried) {
    // notTried keeps the tail in order: five numbers with two tried leave the last three, and
    // stopped becomes true.
    summary_.notTried = numbers_.mid(tried);
    summary_.stopped = !summary_.notTried.isEmpty();
    running_ = false;
    // The worker posts this as its last step, so the wait is short; in sendAll there is no thread
    // to wait for.
    joinThread();
    emit finished();
}

void ModemSender::joinThread() {
    if (thread_) {
        thread_->wait();
        thread_.reset();
    }
}
