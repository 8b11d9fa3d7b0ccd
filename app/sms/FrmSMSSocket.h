#pragma once

#include "RelayLog.h"
#include "SmsRelayQueue.h"
#include "SmsRelayServer.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class SmsRelayRecorder;

// "短信服务器": the relay server that phones on the local network fetch
// their numbers from, one number and the message text per connection. The
// serving runs on the server's own thread; the window shows the numbers
// left and the log as they change.
class TFormSMSSocket : public QDialog {
    Q_OBJECT
public:
    // numbers: the first contents of the number list, one number a line.
    explicit TFormSMSSocket(QWidget* parent = nullptr, const QStringList& numbers = {});
    ~TFormSMSSocket() override;

    QLabel* imgCode;
    QLabel* lblScan;
    QLabel* lblIP;
    QTabWidget* pgcMain;
    QPlainTextEdit* mmoTel;
    QPlainTextEdit* mmoSms;
    QPlainTextEdit* mmoLog;
    QLabel* lblLogNote;
    QPlainTextEdit* mmoHelp;
    QPushButton* btnStart;
    QPushButton* btnStop;
    QTimer* tmrListen;

    void btnStartClick();
    void btnStopClick();
    void tmrListenTimer();

    bool serving() const { return server_.isActive(); }
    // The port to listen on at the next start (the phones' port unless a
    // test asks for another; 0 lets the system choose).
    void setPort(quint16 port) { port_ = port; }
    quint16 listeningPort() const { return server_.port(); }

    static inline const QString kCaption = QStringLiteral("短信服务器");
    static const QStringList kHelpLines;

    void done(int result) override;

private:
    void FormCreate();
    void showNumbersLeft();
    void stopServing();

    RelayLog log_;
    SmsRelayQueue queue_{&log_};
    std::unique_ptr<SmsRelayRecorder> recorder_;
    SmsRelayServer server_{&queue_};
    quint16 port_ = SmsRelayServer::kPort;
    bool numbersShowPending_ = false;
};
