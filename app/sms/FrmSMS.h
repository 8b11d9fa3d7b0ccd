#pragma once

#include "ModemPorts.h"

#include <QDialog>
#include <QStringList>

class ModemSender;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

// "短信群发通知": one text message to a list of numbers through a GSM modem
// (or a phone) on a serial port. The numbers go one by one on the sender's
// thread; the window shows each result, can stop between two numbers, and
// keeps the numbers that did not go in its list for another try.
class TSMSForm : public QDialog {
    Q_OBJECT
public:
    // numbers: the first contents of the number list.
    explicit TSMSForm(QWidget* parent = nullptr, const QStringList& numbers = {});
    ~TSMSForm() override;

    QTabWidget* pgcMain;
    QPlainTextEdit* mmoSMS;
    QLabel* lblLength;
    QComboBox* cbbCMPort;
    QComboBox* cbbBaud;
    QPushButton* btncon;
    QPushButton* btnSendSMS;
    QPushButton* btnStop;
    QProgressBar* pbSend;
    QLabel* lblinfo;
    QListWidget* lsttel;
    QPushButton* btnDEL;
    QPushButton* btnLoad;

    void btnconClick();
    void btnSendSMSClick();
    void btnStopClick();
    void btnDELClick();
    void btnLoadClick();
    void mmoSMSChange();

    QStringList numbers() const;
    bool sending() const;
    // Returns once a send under way has ended and the window shows its end.
    void waitForSend();

    void done(int result) override;

    static inline const QString kCaption = QStringLiteral("短信群发通知");
    static inline const QString kConnected = QStringLiteral("连接成功,芯片为:%1!");
    static inline const QString kConnectFailed = QStringLiteral("短信猫连接失败，请检查硬件或端口");
    static inline const QString kNotConnected = QStringLiteral("请先连接短信猫再发送短信");
    static inline const QString kNoNumbers = QStringLiteral("电话列表中没有电话号码");
    static inline const QString kSending = QStringLiteral("进入短信发送阶段......");
    static inline const QString kSentTo = QStringLiteral("成功给%1发送短信......");
    static inline const QString kFailedTo = QStringLiteral("给%1发送短信失败：%2");
    static inline const QString kDefaultText = QStringLiteral("请在此输入短信内容");
    // The counts at the end; the numbers that did not go stay in the list.
    static QString endStatus(int sent, int failed, int notTried);

private:
    void FormCreate();
    void FormClose();
    void showSending(bool on);
    void sendProgress(int index, bool ok, const QString& number, const QString& reason);
    void sendFinished();

    QList<ModemPorts::Port> ports_;
    int storedPort_ = 0;
    ModemSender* sender_ = nullptr;
    QList<int> sentRows_;
    bool closed_ = false;
};
