/*
 * Sends one text message to a list of numbers through a modem on a serial port. The constructor
 * builds a text tab and a number tab and fills the ports and rates. FormCreate then restores the
 * port, rate and text from the COMSET section of the ini file. A send takes three steps:
 * btnconClick connects, and the disabled connect button marks the connected state; btnSendSMSClick
 * hands the listed numbers to the ModemSender; the sender's progress and finished signals update
 * the bar, remove the rows that went, and report counts. FormClose runs once, from done or the
 * destructor. It stops and waits for the sender, drops the modem and saves the settings.
 */
#include "FrmSMS.h"

#include "BulkMessage.h"
#include "ConfigIni.h"
#include "DMsys.h"
#include "ModemSender.h"
#include "PromptService.h"
#include "Services.h"
#include "SmsButton.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// FrmSmsService reads COMPort, COMBaud and TEL from this same section, so the port and rate saved
// here are the ones its modem path uses.
const QString kSection = QStringLiteral("COMSET");

} // namespace

TSMSForm::TSMSForm(QWidget* parent, const QStringList& numbers)
    : QDialog(parent), pgcMain(new QTabWidget(this)), mmoSMS(new QPlainTextEdit(this)),
      lblLength(new QLabel(this)), cbbCMPort(new QComboBox(this)), cbbBaud(new QComboBox(this)),
      btncon(SmsButton::make("btncon", QStringLiteral("连接短信猫或手机"), this)),
      btnSendSMS(SmsButton::make("btnSendSMS", QStringLiteral("群发短消息"), this)),
      btnStop(SmsButton::make("btnStop", QStringLiteral("停止发送"), this)),
      pbSend(new QProgressBar(this)), lblinfo(new QLabel(this)), lsttel(new QListWidget(this)),
      btnDEL(SmsButton::make("btnDEL", QStringLiteral("删除选中号码"), this)),
      btnLoad(SmsButton::make("btnLoad", QStringLiteral("载入电话号码"), this)),
      sender_(new ModemSender(SysDM->ADOCon(), QString(), this)) {
    setObjectName("SMSForm");
    setWindowTitle(kCaption);
    mmoSMS->setObjectName("mmoSMS");
    lblLength->setObjectName("lblLength");
    cbbCMPort->setObjectName("cbbCMPort");
    cbbBaud->setObjectName("cbbBaud");
    lblinfo->setObjectName("lblinfo");
    lsttel->setObjectName("lsttel");
    pbSend->setObjectName("pbSend");
    lblinfo->setWordWrap(true);

    auto* textPage = new QWidget(pgcMain);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(new QLabel(QStringLiteral("长度为："), textPage));
    lengthRow->addWidget(lblLength);
    lengthRow->addStretch();
    auto* line = new QFormLayout;
    line->addRow(QStringLiteral("端口："), cbbCMPort);
    line->addRow(QStringLiteral("速率："), cbbBaud);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btncon);
    buttons->addWidget(btnSendSMS);
    buttons->addWidget(btnStop);
    auto* textLayout = new QVBoxLayout(textPage);
    textLayout->addWidget(mmoSMS, 1);
    textLayout->addLayout(lengthRow);
    textLayout->addLayout(line);
    textLayout->addLayout(buttons);
    textLayout->addWidget(pbSend);

    auto* numberPage = new QWidget(pgcMain);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(btnDEL);
    listButtons->addWidget(btnLoad);
    listButtons->addStretch();
    auto* numberLayout = new QVBoxLayout(numberPage);
    numberLayout->addWidget(lsttel, 1);
    numberLayout->addLayout(listButtons);

    pgcMain->addTab(textPage, QStringLiteral("短信文本发送"));
    pgcMain->addTab(numberPage, QStringLiteral("待发送电话号码"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcMain, 1);
    layout->addWidget(lblinfo);
    resize(480, 420);

    lsttel->addItems(numbers);
    // ports_ is filled in the loop header and kept in combo order, so combo index i always maps to
    // ports_[i] in btnconClick.
    for (const ModemPorts::Port& port : ports_ = ModemPorts::list())
        cbbCMPort->addItem(port.name);
    cbbBaud->addItems(ModemPorts::rates());
    // At this point no send has run: the stop button is off, and the bar is hidden because its
    // value is 0.
    showSending(false);

    connect(btncon, &QPushButton::clicked, this, &TSMSForm::btnconClick);
    connect(btnSendSMS, &QPushButton::clicked, this, &TSMSForm::btnSendSMSClick);
    connect(btnStop, &QPushButton::clicked, this, &TSMSForm::btnStopClick);
    connect(btnDEL, &QPushButton::clicked, this, &TSMSForm::btnDELClick);
    connect(btnLoad, &QPushButton::clicked, this, &TSMSForm::btnLoadClick);
    connect(mmoSMS, &QPlainTextEdit::textChanged, this, &TSMSForm::mmoSMSChange);
    // The lambda reorders the signal's arguments to match sendProgress(index, ok, number, reason).
    connect(sender_, &ModemSender::progress, this,
            [this](int index, const QString& number, bool ok, const QString& reason) {
                sendProgress(index, ok, number, reason);
            });
    connect(sender_, &ModemSender::finished, this, &TSMSForm::sendFinished);

    // FormCreate runs last, after the combos are filled, so the stored indices can be checked
    // against their counts.
    FormCreate();
}

TSMSForm::~TSMSForm() {
    FormClose();
}

void TSMSForm::FormCreate() {
    // The stored port index is kept in storedPort_ so that FormClose can write it back unchanged
    // when this machine has no port.
    storedPort_ = ConfigIni::readInt(kSection, "COMPort", 0);
    const int baud = ConfigIni::readInt(kSection, "COMBaud", 0);
    // A stored index outside the combo falls back to 0. For example, a stored 3 with two ports
    // found selects port 0.
    cbbCMPort->setCurrentIndex(storedPort_ >= 0 && storedPort_ < cbbCMPort->count() ? storedPort_
                                                                                    : 0);
    cbbBaud->setCurrentIndex(baud >= 0 && baud < cbbBaud->count() ? baud : 0);
    // The stored text is decoded by BulkMessage::fromIniValue, and kDefaultText is used when the
    // key is absent. FormClose writes it back with toIniValue.
    mmoSMS->setPlainText(
        BulkMessage::fromIniValue(ConfigIni::readString(kSection, "TXT", kDefaultText)));
    mmoSMSChange();
    pgcMain->setCurrentIndex(0);
}

void TSMSForm::FormClose() {
    // done and then the destructor both call this; only the first call stops the sender and writes
    // the settings.
    if (closed_)
        return;
    closed_ = true;
    // The number under way ends before the port is let go.
    sender_->requestStop();
    waitForSend();
    ModemSender::disconnectModem();
    ConfigIni::writeString(kSection, "TXT", BulkMessage::toIniValue(mmoSMS->toPlainText()));
    // With no port on this machine the remembered one is kept for the next.
    ConfigIni::writeInt(kSection, "COMPort",
                        cbbCMPort->count() > 0 ? cbbCMPort->currentIndex() : storedPort_);
    ConfigIni::writeInt(kSection, "COMBaud", cbbBaud->currentIndex());
}

// Every way of ending the dialog through done saves and stops before the base class closes it.
void TSMSForm::done(int result) {
    FormClose();
    QDialog::done(result);
}

// The numbers are returned in list order, so a sender's index is the row it came from.
QStringList TSMSForm::numbers() const {
    QStringList all;
    for (int row = 0; row < lsttel->count(); ++row)
        all << lsttel->item(row)->text();
    return all;
}

bool TSMSForm::sending() const {
    return sender_->isRunning();
}

void TSMSForm::waitForSend() {
    sender_->waitForFinished();
}

void TSMSForm::btnconClick() {
    const int at = cbbCMPort->currentIndex();
    // This also catches -1, the index of an empty port combo.
    if (at < 0 || at >= ports_.size()) {
        lblinfo->setText(kConnectFailed);
        return;
    }
    // The wait cursor covers the blocking connect. No return lies between setting and restoring
    // it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The port number comes from ports_, the rate from the rate combo's index through
    // ModemPorts::rateAt, and the service centre from the TEL key, which is empty when absent.
    const ModemSender::Connection connection = ModemSender::connectModem(
        {.port = ports_[at].number,
         .rate = ModemPorts::rateAt(cbbBaud->currentIndex()),
         .serviceCentre = ConfigIni::readString(kSection, "TEL", QString())});
    QApplication::restoreOverrideCursor();
    if (!connection.ok) {
        lblinfo->setText(kConnectFailed);
        return;
    }
    lblinfo->setText(kConnected.arg(connection.chip));
    // The disabled connect button is the connected state that btnSendSMSClick checks, and
    // sendFinished enables it again when the connection is lost.
    btncon->setEnabled(false);
}

// The checks run in order: a send already running is ignored, an unconnected modem gets a prompt,
// and an empty list gets a prompt and switches to the number tab.
void TSMSForm::btnSendSMSClick() {
    if (sending())
        return;
    if (btncon->isEnabled()) {
        Services::prompt().info(kNotConnected);
        return;
    }
    if (lsttel->count() == 0) {
        Services::prompt().info(kNoNumbers);
        pgcMain->setCurrentIndex(1);
        return;
    }
    lblinfo->setText(kSending);
    sentRows_.clear();
    // The bar's range is the number count, and each progress sets index+1. With 5 numbers the
    // range is 0..5, and the third result shows 3.
    pbSend->setRange(0, lsttel->count());
    pbSend->setValue(0);
    QString error;
    // The text goes through BulkMessage::withLineBreaks. If the start fails, the status is cleared
    // and the error shown, and the buttons stay in their idle state.
    if (!sender_->start(numbers(), BulkMessage::withLineBreaks(mmoSMS->toPlainText()), &error)) {
        lblinfo->clear();
        Services::prompt().error(error);
        return;
    }
    showSending(true);
}

void TSMSForm::btnStopClick() {
    sender_->requestStop();
    // The sender stops between two numbers. sendFinished turns the buttons back through
    // showSending(false).
    btnStop->setEnabled(false);
}

// The list cannot change while a send runs, so the indices it reports still match the rows. Only
// the first selected item is deleted, and deleting a QListWidgetItem takes it out of the list.
void TSMSForm::btnDELClick() {
    if (sending())
        return;
    const QList<QListWidgetItem*> selected = lsttel->selectedItems();
    if (!selected.isEmpty())
        delete selected.first();
}

void TSMSForm::btnLoadClick() {
    if (sending())
        return;
    const QString file = Services::prompt().openFileName(QStringLiteral("载入电话号码"),
                                                         QStringLiteral("文本文件 (*.txt)"));
    // An empty file name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    QStringList lines;
    QString error;
    if (!BulkMessage::readLines(file, &lines, &error)) {
        Services::prompt().error(error);
        return;
    }
    // The list is replaced only after the file has been read, so a failed read keeps the old
    // numbers.
    lsttel->clear();
    lsttel->addItems(lines);
}

void TSMSForm::mmoSMSChange() {
    lblLength->setText(QString::number(BulkMessage::lengthShown(mmoSMS->toPlainText())));
}

// When notTried is above 0, the stopped text with three counts is chosen; otherwise the completed
// text with two. For example, sent 3, failed 1, notTried 0 gives the completed text with 3 and 1,
// and the note is added because 1+0 is above 0.
QString TSMSForm::endStatus(int sent, int failed, int notTried) {
    QString status =
        notTried > 0 ? QStringLiteral("群发短信已停止！成功%1条，失败%2条，未发送%3条。")
                           .arg(sent)
                           .arg(failed)
                           .arg(notTried)
                     : QStringLiteral("群发短信完成！成功%1条，失败%2条。").arg(sent).arg(failed);
    if (failed + notTried > 0)
        status += QStringLiteral("未发出的号码留在列表中，可再次发送。");
    return status;
}

void TSMSForm::showSending(bool on) {
    btnSendSMS->setEnabled(!on);
    btnStop->setEnabled(on);
    btnDEL->setEnabled(!on);
    btnLoad->setEnabled(!on);
    // After a send the bar stays visible as long as it holds a value, so the last progress stays
    // on screen.
    pbSend->setVisible(on || pbSend->value() > 0);
}

void TSMSForm::sendProgress(int index, bool ok, const QString& number, const QString& reason) {
    // index is the number's row in the list, because numbers() passed the rows in order and the
    // list is locked while sending.
    pbSend->setValue(index + 1);
    if (ok) {
        // The row is recorded only; the rows are removed in sendFinished, so the indices still to
        // come keep pointing at their rows.
        sentRows_ << index;
        lblinfo->setText(kSentTo.arg(number));
    } else {
        lblinfo->setText(kFailedTo.arg(number, reason));
    }
}

void TSMSForm::sendFinished() {
    // Rows from the last, so that the earlier ones keep their places.
    for (auto row = sentRows_.crbegin(); row != sentRows_.crend(); ++row)
        delete lsttel->takeItem(*row);
    sentRows_.clear();
    const ModemSender::Summary& summary = sender_->summary();
    lblinfo->setText(endStatus(static_cast<int>(summary.sent.size()),
                               static_cast<int>(summary.failed.size()),
                               static_cast<int>(summary.notTried.size())));
    showSending(false);
    // After a lost connection the connect button is enabled again, so the next send needs a new
    // connect.
    if (summary.connectionLost)
        btncon->setEnabled(true);
    // A failure to write the send log is shown after the counts.
    if (!summary.logError.isEmpty())
        Services::prompt().error(summary.logError);
}
