#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class QThread;

// One message to a list of numbers through the GSM modem library, a number
// at a time. The sending runs off the caller's thread, since every message
// can keep the modem busy for up to a minute; each attempt is written to
// SmsLog on the caller's thread, which owns the database connection, before
// progress() tells of it. A stop request is honoured between two numbers.
class ModemSender : public QObject {
    Q_OBJECT
public:
    struct Line {
        int port = 1;          // the library's port number (1-based)
        int rate = 9600;       // bits per second
        QString serviceCentre; // COMSET TEL; empty keeps the modem's own
    };
    struct Connection {
        bool ok = false;
        QString chip; // the modem's maker and model
        int code = 0; // the library's result
    };
    struct Summary {
        QStringList sent;
        QStringList failed;
        QStringList notTried; // left when a stop was asked for
        bool stopped = false;
        // The modem went away: it must be connected again before the next send.
        bool connectionLost = false;
        QString logError; // the first SmsLog row that could not be written
    };

    // billID is written to every log row: empty for a bulk message.
    ModemSender(const QSqlDatabase& db, const QString& billID, QObject* parent = nullptr);
    // Stops a running send and waits for the number under way.
    ~ModemSender() override;

    // Gives the modem the service-centre number, then opens it.
    static Connection connectModem(const Line& line);
    static void disconnectModem();
    // What a library result means, for the user.
    static QString reason(int code);

    // False with the reason when nothing could be recorded (no SmsLog
    // table) or a send is already running; nothing is sent then.
    bool start(const QStringList& numbers, const QString& text, QString* error);
    // The same on the calling thread, for the tools; the signals come as
    // the numbers are tried.
    bool sendAll(const QStringList& numbers, const QString& text, Summary* summary, QString* error);
    void requestStop() { stop_ = true; }
    bool isRunning() const { return running_; }
    // Blocks until a started send has finished and its results are in.
    void waitForFinished();
    const Summary& summary() const { return summary_; }

signals:
    void progress(int index, const QString& number, bool ok, const QString& reason);
    void finished();

private:
    bool prepare(const QStringList& numbers, QString* error);
    void record(int index, const QString& number, int code);
    void complete(int tried);
    void joinThread();

    QSqlDatabase db_;
    QString billID_;
    QStringList numbers_;
    Summary summary_;
    std::atomic<bool> stop_{false};
    bool running_ = false;
    std::unique_ptr<QThread> thread_;
};
