/*
 * Sends the notice of one project, loaded by bill ID, to its experts in one of two ways. The
 * SMSType key in COMSET chooses: either a modem through ModemSender, or a relay server whose queue
 * the phones on the local network take numbers from. Table rows follow notice_.to in order. The
 * modem path updates a row's result by the progress index, and the relay path by matching the
 * number that was taken. sending() covers both ways. done and the destructor call stopSending,
 * which stops the relay, flushes its recorder and waits for the modem sender.
 */
#include "FrmSmsService.h"

#include "ConfigIni.h"
#include "DMsys.h"
#include "FrmSMS.h"
#include "ModemPorts.h"
#include "ModemSender.h"
#include "PromptService.h"
#include "RelayAddress.h"
#include "Services.h"
#include "SmsButton.h"
#include "SmsLogEntry.h"
#include "SmsLogStore.h"
#include "SmsRelayRecorder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// TSMSForm saves COMPort, COMBaud and TEL in this section, and the modem path reads them from
// here.
const QString kSection = QStringLiteral("COMSET");
// These are the table's column indices, used for every cell access.
enum Column { NameColumn, MobileColumn, ResultColumn };

} // namespace

TFormSmsService::TFormSmsService(QWidget* parent, const QString& billID)
    : QDialog(parent), lblProject(new QLabel(this)), mmoText(new QPlainTextEdit(this)),
      tblSend(new QTableWidget(this)), lblinfo(new QLabel(this)),
      btnSend(SmsButton::make("btnSend", QStringLiteral("发送短信"), this)),
      btnStop(SmsButton::make("btnStop", QStringLiteral("停止发送"), this)),
      btnClose(SmsButton::make("btnClose", QStringLiteral("关闭"), this)),
      sender_(new ModemSender(SysDM->ADOCon(), billID, this)) {
    setObjectName("FormSmsService");
    setWindowTitle(kCaption);
    lblProject->setObjectName("lblProject");
    mmoText->setObjectName("mmoText");
    tblSend->setObjectName("tblSend");
    lblinfo->setObjectName("lblinfo");
    lblinfo->setWordWrap(true);
    mmoText->setReadOnly(true);
    mmoText->setMaximumHeight(80);
    tblSend->setColumnCount(3);
    tblSend->setHorizontalHeaderLabels(
        {QStringLiteral("专家姓名"), QStringLiteral("手机号码"), QStringLiteral("发送结果")});
    tblSend->horizontalHeader()->setStretchLastSection(true);
    tblSend->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblSend->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSend);
    buttons->addWidget(btnStop);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblProject);
    layout->addWidget(mmoText);
    layout->addWidget(tblSend, 1);
    layout->addWidget(lblinfo);
    layout->addLayout(buttons);
    resize(560, 440);

    connect(btnSend, &QPushButton::clicked, this, &TFormSmsService::btnSendClick);
    connect(btnStop, &QPushButton::clicked, this, &TFormSmsService::btnStopClick);
    // Close rejects the dialog, and done then stops whatever is sending.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The number is dropped from the signal; the row is found by index alone.
    connect(sender_, &ModemSender::progress, this,
            [this](int index, const QString&, bool ok, const QString& reason) {
                sendProgress(index, ok, reason);
            });
    connect(sender_, &ModemSender::finished, this, &TFormSmsService::sendFinished);
    // Takes come from the relay's serving thread.
    connect(
        &relayQueue_, &SmsRelayQueue::taken, this,
        [this](const QString& number) { numberTaken(number); }, Qt::QueuedConnection);

    // Loading has three outcomes: a load error shown as is, an unknown bill ID, or a filled table
    // in which every row starts with the waiting cell.
    QString error;
    if (!notice_.load(SysDM->ADOCon(), billID, &error)) {
        lblinfo->setText(error);
    } else if (!notice_.found) {
        lblinfo->setText(kUnknownProject.arg(billID));
    } else {
        lblProject->setText(QStringLiteral("项目：%1 %2").arg(notice_.billID, notice_.projectName));
        mmoText->setPlainText(notice_.text);
        tblSend->setRowCount(static_cast<int>(notice_.to.size()));
        for (int row = 0; row < notice_.to.size(); ++row) {
            tblSend->setItem(row, NameColumn, new QTableWidgetItem(notice_.to[row].expertName));
            tblSend->setItem(row, MobileColumn, new QTableWidgetItem(notice_.to[row].mobile));
            tblSend->setItem(row, ResultColumn, new QTableWidgetItem(kWaitingCell));
        }
        // With no recipients the table stays empty and showSending keeps the send button disabled.
        if (notice_.to.isEmpty())
            lblinfo->setText(kNobody);
    }
    showSending(false);
}

TFormSmsService::~TFormSmsService() {
    stopSending();
}

bool TFormSmsService::sending() const {
    return sender_->isRunning() || relay_.isActive();
}

// This waits only for the modem sender; the relay is ended by stopRelay.
void TFormSmsService::waitForSend() {
    sender_->waitForFinished();
}

void TFormSmsService::done(int result) {
    stopSending();
    QDialog::done(result);
}

void TFormSmsService::btnSendClick() {
    if (sending() || notice_.to.isEmpty())
        return;
    // When the key is absent, "APP" is compared with SmsLogEntry::kWayApp. Any value that does not
    // match uses the modem.
    if (ConfigIni::readString(kSection, "SMSType", "APP") == SmsLogEntry::kWayApp)
        handToPhones();
    else
        sendThroughModem();
}

void TFormSmsService::sendThroughModem() {
    const QList<ModemPorts::Port> ports = ModemPorts::list();
    // The stored port index is checked against the ports found now. An index outside them skips
    // connecting and uses a default-built Connection.
    const int at = ConfigIni::readInt(kSection, "COMPort", 0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ModemSender::Connection connection =
        at >= 0 && at < ports.size()
            ? ModemSender::connectModem(
                  {.port = ports[at].number,
                   .rate = ModemPorts::rateAt(ConfigIni::readInt(kSection, "COMBaud", 0)),
                   .serviceCentre = ConfigIni::readString(kSection, "TEL", QString())})
            : ModemSender::Connection{};
    QApplication::restoreOverrideCursor();
    if (!connection.ok) {
        lblinfo->setText(TSMSForm::kConnectFailed);
        return;
    }
    // The numbers are taken in row order, so each progress index is its table row. The cells are
    // reset for a repeated send.
    QStringList numbers;
    for (int row = 0; row < notice_.to.size(); ++row) {
        numbers << notice_.to[row].mobile;
        tblSend->item(row, ResultColumn)->setText(kWaitingCell);
    }
    QString error;
    if (!sender_->start(numbers, notice_.text, &error)) {
        // The modem connected above is dropped again when the sender does not start.
        ModemSender::disconnectModem();
        Services::prompt().error(error);
        return;
    }
    lblinfo->setText(TSMSForm::kSending);
    showSending(true);
}

// A running relay stops at once. The modem sender only gets a request, and its end arrives through
// sendFinished.
void TFormSmsService::btnStopClick() {
    if (relay_.isActive()) {
        stopRelay();
        return;
    }
    sender_->requestStop();
    btnStop->setEnabled(false);
}

// The phones of the local network fetch the numbers one by one from the
// relay server, as from the main program's message server; a number counts
// as handed over once a phone has taken it.
void TFormSmsService::handToPhones() {
    QString error;
    // As in the socket form, no number is handed out unless the send log store is available.
    if (!SmsLogStore::available(SysDM->ADOCon(), &error)) {
        Services::prompt().error(error);
        return;
    }
    QStringList numbers;
    for (int row = 0; row < notice_.to.size(); ++row) {
        numbers << notice_.to[row].mobile;
        tblSend->item(row, ResultColumn)->setText(kWaitingCell);
    }
    // Phones take numbers from the end of the list: reversed, the table
    // fills from the top.
    std::reverse(numbers.begin(), numbers.end());
    relayQueue_.reset(numbers, notice_.text);
    // The recorder gets the bill ID, and it is dropped again if the server does not start.
    recorder_ = std::make_unique<SmsRelayRecorder>(&relayQueue_, SysDM->ADOCon(), &relayLog_,
                                                   notice_.billID);
    if (!relay_.start(relayPort_, &error)) {
        recorder_.reset();
        Services::prompt().error(QStringLiteral("启动服务器失败：") + error);
        return;
    }
    // The status shows the local address caption and the port the relay actually listens on.
    lblinfo->setText(
        kServing.arg(RelayAddress::caption(RelayAddress::localIPv4())).arg(relay_.port()));
    showSending(true);
}

// Every row with the taken number is marked, so a number listed twice marks both rows. When the
// queue has run empty, the relay stops, and the handed-out message is written after stopRelay,
// which writes nothing when no numbers are left.
void TFormSmsService::numberTaken(const QString& number) {
    for (int row = 0; row < notice_.to.size(); ++row)
        if (notice_.to[row].mobile == number) {
            tblSend->item(row, ResultColumn)->setText(kHandedCell);
            tblSend->scrollToItem(tblSend->item(row, ResultColumn));
        }
    if (relay_.isActive() && relayQueue_.count() == 0) {
        stopRelay();
        lblinfo->setText(kHandedOut.arg(notice_.to.size()));
    }
}

// This is the row count minus the numbers still queued. For example, 5 rows with 2 left gives 3.
int TFormSmsService::relayHandedOut() const {
    return static_cast<int>(notice_.to.size() - relayQueue_.count());
}

void TFormSmsService::stopRelay() {
    // Nothing happens when no relay runs and no recorder is left.
    if (!relay_.isActive() && !recorder_)
        return;
    // The active state is read before stop(), because afterwards it no longer tells whether a
    // relay ran.
    const bool wasActive = relay_.isActive();
    relay_.stop();
    if (recorder_) {
        // The numbers already taken are recorded before the recorder goes.
        recorder_->flush();
        recorder_.reset();
    }
    // The stopped message appears only when numbers were left; an emptied queue is reported by
    // numberTaken.
    if (wasActive && relayQueue_.count() > 0)
        lblinfo->setText(kRelayStopped.arg(relayHandedOut()).arg(relayQueue_.count()));
    showSending(false);
}

void TFormSmsService::showSending(bool on) {
    // Send is enabled only when idle and when the notice has recipients.
    btnSend->setEnabled(!on && !notice_.to.isEmpty());
    btnStop->setEnabled(on);
}

void TFormSmsService::sendProgress(int index, bool ok, const QString& reason) {
    // A failure shows the text that SmsLogEntry::failed builds from the reason.
    tblSend->item(index, ResultColumn)->setText(ok ? kSentCell : SmsLogEntry::failed(reason));
    tblSend->scrollToItem(tblSend->item(index, ResultColumn));
}

void TFormSmsService::sendFinished() {
    // The modem is dropped as soon as the send ends, whether it was stopped or completed.
    ModemSender::disconnectModem();
    const ModemSender::Summary& summary = sender_->summary();
    const int sent = static_cast<int>(summary.sent.size());
    const int failed = static_cast<int>(summary.failed.size());
    // A stopped send reports sent, failed and not tried; a completed one reports only sent and
    // failed.
    lblinfo->setText(summary.stopped ? kStopped.arg(sent).arg(failed).arg(summary.notTried.size())
                                     : kDone.arg(sent).arg(failed));
    showSending(false);
    // A log write error is shown after the status.
    if (!summary.logError.isEmpty())
        Services::prompt().error(summary.logError);
}

void TFormSmsService::stopSending() {
    // The relay is ended first. stopRelay returns at once when no relay ran, and then the modem
    // sender is asked to stop and waited for.
    stopRelay();
    sender_->requestStop();
    waitForSend();
}
