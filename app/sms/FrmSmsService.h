#pragma once

#include "ProjectSmsNotice.h"

#include "RelayLog.h"
#include "SmsRelayQueue.h"
#include "SmsRelayServer.h"

#include <QDialog>
#include <memory>

class ModemSender;
class SmsRelayRecorder;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// The message program's window: the notice of one project and the experts
// it goes to, sent through the GSM modem of Config.Ini ("GSM") or handed to
// the phones of the local network through the relay server ("APP"), with
// each number's result in the table.
class TFormSmsService : public QDialog {
    Q_OBJECT
public:
    TFormSmsService(QWidget* parent, const QString& billID);
    ~TFormSmsService() override;

    QLabel* lblProject;
    QPlainTextEdit* mmoText;
    QTableWidget* tblSend;
    QLabel* lblinfo;
    QPushButton* btnSend;
    QPushButton* btnStop;
    QPushButton* btnClose;

    void btnSendClick();
    void btnStopClick();

    // The port the relay listens on; 0 lets the system choose (tests).
    void setRelayPort(quint16 port) { relayPort_ = port; }
    quint16 relayListeningPort() const { return relay_.port(); }

    const ProjectSmsNotice& notice() const { return notice_; }
    bool sending() const;
    void waitForSend();

    void done(int result) override;

    static inline const QString kCaption = QStringLiteral("短信通知");
    static inline const QString kUnknownProject = QStringLiteral("没有找到项目%1");
    static inline const QString kNobody = QStringLiteral("该项目没有需要短信通知的专家");
    static inline const QString kServing =
        QStringLiteral("短信服务器已启动（%1，端口%2），等待手机取走号码......");
    static inline const QString kHandedOut = QStringLiteral("全部号码已交给手机发送！共%1条。");
    static inline const QString kRelayStopped =
        QStringLiteral("短信服务器已停止！已交给手机%1条，未取走%2条。");
    static inline const QString kHandedCell = QStringLiteral("已交给手机发送");
    static inline const QString kDone = QStringLiteral("短信发送完成！成功%1条，失败%2条。");
    static inline const QString kStopped =
        QStringLiteral("短信发送已停止！成功%1条，失败%2条，未发送%3条。");
    static inline const QString kSentCell = QStringLiteral("成功");
    static inline const QString kWaitingCell = QStringLiteral("待发送");

private:
    void showSending(bool on);
    void sendProgress(int index, bool ok, const QString& reason);
    void sendFinished();
    void stopSending();
    void sendThroughModem();
    void handToPhones();
    void numberTaken(const QString& number);
    void stopRelay();
    int relayHandedOut() const;

    ProjectSmsNotice notice_;
    ModemSender* sender_;
    RelayLog relayLog_;
    SmsRelayQueue relayQueue_{&relayLog_};
    SmsRelayServer relay_{&relayQueue_};
    std::unique_ptr<SmsRelayRecorder> recorder_;
    quint16 relayPort_ = SmsRelayServer::kPort;
};
