#pragma once

#include "ProjectSmsNotice.h"

#include <QDialog>

class ModemSender;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// The message program's window: the notice of one project and the experts
// it goes to, sent through the GSM modem of Config.Ini with each number's
// result in the table.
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

    const ProjectSmsNotice& notice() const { return notice_; }
    bool sending() const;
    void waitForSend();

    void done(int result) override;

    static inline const QString kCaption = QStringLiteral("短信通知");
    static inline const QString kUnknownProject = QStringLiteral("没有找到项目%1");
    static inline const QString kNobody = QStringLiteral("该项目没有需要短信通知的专家");
    static inline const QString kAppNotHere =
        QStringLiteral("手机APP方式发送请在主程序中打开“短信服务器”；本程序只通过短信猫发送。");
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

    ProjectSmsNotice notice_;
    ModemSender* sender_;
};
