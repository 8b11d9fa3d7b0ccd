/*
 * Runs a relay server for phones on the local network and shows its numbers and log. The header
 * shows a code with the machine's IPv4 address and the server's port for a phone to scan. The log
 * and queue are members that the server thread signals through queued connections. A 100 ms timer
 * keeps the start and stop buttons and the read-only state of the memos in line with serving().
 * btnStartClick checks the input and the SMS log store, then loads the queue, creates a recorder
 * and starts the server. The stop button, done and the destructor all go through stopServing,
 * which stops the server and then flushes and drops the recorder.
 */
#include "FrmSMSSocket.h"

#include "DMsys.h"
#include "PromptService.h"
#include "RelayAddress.h"
#include "RelayQrCode.h"
#include "Services.h"
#include "SmsLogStore.h"
#include "SmsRelayRecorder.h"
#include "SmsRelayTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Pixels per module of the code: large enough for a phone camera at arm's
// length on an office screen.
constexpr int kCodeModule = 4;

// Creates a plain-text memo with a fixed object name.
QPlainTextEdit* memo(const QString& name, QWidget* parent) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    return m;
}

} // namespace

const QStringList TFormSMSSocket::kHelpLines{
    QStringLiteral("支持从文本文件，EXCEL，数据库三种方法导入及手动录入"),
    QStringLiteral("无需专用设备"),
    QStringLiteral("安卓手机与电脑在同一局域网即可"),
    QStringLiteral("支持多台安卓设备同时进行操作"),
    QStringLiteral("数据库如需按条件发送请建立对应视图"),
    QStringLiteral("支持短信内容变量")};

TFormSMSSocket::TFormSMSSocket(QWidget* parent, const QStringList& numbers)
    : QDialog(parent), imgCode(new QLabel(this)),
      lblScan(new QLabel(QStringLiteral("android手机扫一扫，下载APP发送短信"), this)),
      lblIP(new QLabel(this)), pgcMain(new QTabWidget(this)), mmoTel(memo("mmoTel", this)),
      mmoSms(memo("mmoSms", this)), mmoLog(memo("mmoLog", this)),
      lblLogNote(new QLabel(QStringLiteral("日志每满一万条，将自动清空并保存到当前目录"), this)),
      mmoHelp(memo("mmoHelp", this)), btnStart(new QPushButton(QStringLiteral("启动服务器"), this)),
      btnStop(new QPushButton(QStringLiteral("停止服务器"), this)), tmrListen(new QTimer(this)) {
    setObjectName("FormSMSSocket");
    setWindowTitle(kCaption);
    imgCode->setObjectName("imgCode");
    lblIP->setObjectName("lblIP");
    btnStart->setObjectName("btnStart");
    btnStop->setObjectName("btnStop");
    // autoDefault is turned off so that Enter in the dialog does not press start or stop.
    btnStart->setAutoDefault(false);
    btnStop->setAutoDefault(false);

    auto* header = new QHBoxLayout;
    header->addWidget(imgCode);
    auto* headerText = new QVBoxLayout;
    headerText->addStretch();
    headerText->addWidget(lblScan);
    headerText->addWidget(lblIP);
    headerText->addStretch();
    header->addLayout(headerText, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnStop);
    buttons->addStretch();
    header->addLayout(buttons);

    mmoTel->setPlainText(numbers.join('\n'));
    mmoLog->setReadOnly(true);
    mmoHelp->setReadOnly(true);
    mmoHelp->setPlainText(kHelpLines.join('\n'));
    auto* logPage = new QWidget(pgcMain);
    auto* logLayout = new QVBoxLayout(logPage);
    logLayout->addWidget(mmoLog);
    logLayout->addWidget(lblLogNote);
    pgcMain->addTab(mmoTel, QStringLiteral("待发送清单"));
    pgcMain->addTab(mmoSms, QStringLiteral("短信内容"));
    pgcMain->addTab(logPage, QStringLiteral("日志"));
    pgcMain->addTab(mmoHelp, QStringLiteral("说明"));
    // The log tab is shown first.
    pgcMain->setCurrentWidget(logPage);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(pgcMain, 1);
    resize(640, 520);

    // Lines and takes come from the serving thread: queued, in their order.
    connect(
        &log_, &RelayLog::lineAdded, this,
        [this](const QString& line) { mmoLog->appendPlainText(line); }, Qt::QueuedConnection);
    connect(
        &log_, &RelayLog::cleared, this, [this] { mmoLog->clear(); }, Qt::QueuedConnection);
    connect(
        &queue_, &SmsRelayQueue::taken, this,
        [this] {
            // A burst of phones asks for one repaint of the list, not one each.
            if (numbersShowPending_)
                return;
            numbersShowPending_ = true;
            // The refresh is posted, and every take that arrives before it runs returns early. For
            // example, three takes in one burst give one rewrite of the list; showNumbersLeft
            // clears the flag for the next burst.
            QTimer::singleShot(0, this, [this] { showNumbersLeft(); });
        },
        Qt::QueuedConnection);
    connect(btnStart, &QPushButton::clicked, this, &TFormSMSSocket::btnStartClick);
    connect(btnStop, &QPushButton::clicked, this, &TFormSMSSocket::btnStopClick);
    // Every 100 ms the buttons and memos are set again from serving(), whatever changed it.
    tmrListen->setInterval(100);
    connect(tmrListen, &QTimer::timeout, this, &TFormSMSSocket::tmrListenTimer);
    tmrListen->start();

    FormCreate();
    // One direct call sets the buttons before the first timer tick.
    tmrListenTimer();
}

TFormSMSSocket::~TFormSMSSocket() {
    stopServing();
}

void TFormSMSSocket::FormCreate() {
    // The same address goes to the caption and into the code, and the code carries
    // SmsRelayServer::kPort.
    const QString address = RelayAddress::localIPv4();
    lblIP->setText(RelayAddress::caption(address));
    imgCode->setPixmap(QPixmap::fromImage(
        RelayQrCode::render(RelayQrCode::text(address, SmsRelayServer::kPort), kCodeModule)));
}

void TFormSMSSocket::btnStartClick() {
    if (serving())
        return;
    // The memo is split into numbers by SmsRelayQueue::numberLines, and an empty result stops the
    // start before any other check.
    const QStringList numbers = SmsRelayQueue::numberLines(mmoTel->toPlainText());
    if (numbers.isEmpty()) {
        Services::prompt().info(SmsRelayTexts::kNoNumbers);
        return;
    }
    const QString text = mmoSms->toPlainText();
    if (text.trimmed().isEmpty()) {
        Services::prompt().info(SmsRelayTexts::kNoText);
        return;
    }
    // Every number handed out is recorded; without the record nothing goes.
    QString error;
    if (!SmsLogStore::available(SysDM->ADOCon(), &error)) {
        Services::prompt().error(error);
        return;
    }
    // The count goes into the log before the queue is reset with the numbers and text.
    log_.add(SmsRelayTexts::count(numbers.size()));
    queue_.reset(numbers, text);
    // The recorder is created before the server starts, so the first number handed out is
    // recorded. A failed start drops it again, and the error goes to both the log and a prompt.
    recorder_ = std::make_unique<SmsRelayRecorder>(&queue_, SysDM->ADOCon(), &log_);
    if (!server_.start(port_, &error)) {
        recorder_.reset();
        log_.add(SmsRelayTexts::kStartFailed + error);
        Services::prompt().error(SmsRelayTexts::kStartFailed + error);
        return;
    }
    // The memo is rewritten with the parsed numbers, one a line.
    mmoTel->setPlainText(numbers.join('\n'));
    // The buttons switch at once instead of on the next tick.
    tmrListenTimer();
    Services::prompt().info(SmsRelayTexts::kStarted);
}

void TFormSMSSocket::btnStopClick() {
    stopServing();
    tmrListenTimer();
}

// While the server runs, both memos are read-only, and start and stop are swapped.
void TFormSMSSocket::tmrListenTimer() {
    const bool active = serving();
    btnStart->setEnabled(!active);
    btnStop->setEnabled(active);
    mmoTel->setReadOnly(active);
    mmoSms->setReadOnly(active);
}

void TFormSMSSocket::done(int result) {
    stopServing();
    QDialog::done(result);
}

void TFormSMSSocket::showNumbersLeft() {
    // The flag is cleared first, so a take that arrives after this point posts a new refresh.
    numbersShowPending_ = false;
    mmoTel->setPlainText(queue_.numbers().join('\n'));
}

// This is also called when nothing is serving, from done and the destructor. The server is stopped
// before the recorder is flushed.
void TFormSMSSocket::stopServing() {
    server_.stop();
    if (recorder_) {
        // The numbers already handed out are recorded before the recorder goes.
        recorder_->flush();
        recorder_.reset();
    }
    // A refresh that is still posted runs now, so the memo shows the numbers left even if the
    // posted call never runs.
    if (numbersShowPending_)
        showNumbersLeft();
}
