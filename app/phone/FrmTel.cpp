/*
 * Builds the notification window and lends it to a CallEngine as its host, so the engine reads and
 * writes the queue, channel grid, log and text through this window. Showing the window starts the
 * card. Naming a project with setBillID opens its result rows, and dialling is refused until those
 * rows are open. Once dialling starts, each Timer1 tick steps the engine. Answers go through
 * recorder_ and set written_, which tells reloadResults to read the rows again and emit
 * resultsChanged. Closing the window closes the card and writes out the log.
 */
#include "FrmTel.h"

#include "AppHome.h"
#include "ConfigIni.h"
#include "DMsys.h"
#include "LinecardPort.h"
#include "PromptService.h"
#include "ResultListModel.h"
#include "Services.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// When SysDM is null this returns a default-constructed QSqlDatabase, so the engine and the result
// model get no open connection.
QSqlDatabase connection() {
    return SysDM ? SysDM->ADOCon() : QSqlDatabase();
}

} // namespace

Tmain::Tmain(QWidget* parent)
    : CardWindow(parent), recorder_(SysDM->context(), SysDM->drawEngine()),
      engine_(*ports_.card, *ports_.tone, *ports_.speech, *this, connection()) {
    auto* header = new QWidget(this);
    auto* title = new QLabel(QStringLiteral("语音电话自动通知"), header);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    btn1 = new QPushButton(QStringLiteral("开始启动拔号"), header);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->addWidget(title, 1);
    headerRow->addWidget(btn1);

    pages = new QTabWidget(this);
    // stategrid, telebox, Memo1, mmoText and label3 are members of the base; here they are only
    // placed on the tab pages.
    pages->addTab(stategrid, QStringLiteral("语音卡拔号窗口"));

    auto* numbers = new QWidget(pages);
    btnDelete = new QPushButton(QStringLiteral("删除选中号码"), numbers);
    auto* serialCaption = new QLabel(QStringLiteral("语音卡序列号："), numbers);
    auto* numbersColumn = new QVBoxLayout(numbers);
    numbersColumn->addWidget(telebox, 1);
    auto* numbersRow = new QHBoxLayout;
    numbersRow->addWidget(btnDelete);
    numbersRow->addStretch(1);
    numbersRow->addWidget(serialCaption);
    numbersRow->addWidget(label3);
    numbersColumn->addLayout(numbersRow);
    pages->addTab(numbers, QStringLiteral("电话号码清单"));

    pages->addTab(Memo1, QStringLiteral("语音卡日志"));
    pages->addTab(mmoText, QStringLiteral("语音通知文本"));

    auto* column = new QVBoxLayout(this);
    column->addWidget(header);
    column->addWidget(pages, 1);
    resize(640, 480);

    connect(btn1, &QPushButton::clicked, this, &Tmain::btn1Click);
    FormCreate();
}

Tmain::~Tmain() = default;

void Tmain::FormCreate() {
    pages->setCurrentIndex(0);
}

// Each call replaces the result model. If select fails, the error goes to the call log and qry_ is
// left null, so btn1Click keeps refusing to dial.
void Tmain::setBillID(const QString& billID) {
    BillID = billID;
    qry_ = std::make_unique<ResultListModel>(nullptr, connection(), billID);
    if (!qry_->select()) {
        writeLog(QStringLiteral("数据库错误：") + qry_->lastError().text());
        qry_.reset();
    }
}

void Tmain::FormShow() {
    engine_.InitCard();
}

void Tmain::btn1Click() {
    if (!qry_) {
        Services::prompt().message(QStringLiteral("请先打开数据库！"), QStringLiteral("提示信息"),
                                   PromptService::Icon::Error);
        return;
    }
    // Disabling the button stops a second click from restarting the timer while dialling is under
    // way.
    Timer1->start();
    btn1->setEnabled(false);
}

// Each 200 ms tick hands the engine the program clock in milliseconds.
void Tmain::Timer1Timer() {
    engine_.EngineTick(nowMs());
}

// written_ stays set until the next reloadResults, which then reads the result rows again even in
// tone mode.
void Tmain::UpdateState(const QString& state, const QString& number) {
    recorder_.updateState(*this, state, number);
    written_ = true;
}

// Tone mode asks after every tick; the rows are read again only when an
// answer was written since (polarity mode asks only then).
void Tmain::reloadResults() {
    if (!written_ && !CallEngine::polarityMode())
        return;
    written_ = false;
    if (qry_)
        qry_->select();
    // The signal is emitted even when qry_ is null, so the draw window redraws whenever a reload
    // was due.
    emit resultsChanged();
}

// The log is saved even if dialling never started; the tests check this.
void Tmain::FormClose() {
    engine_.CloseCard();
    saveLog();
}

// Replaces the log of the last session; UTF-8, one event a line.
void Tmain::saveLog() {
    // Truncate replaces the previous session's log. If the file cannot be opened, this session's
    // log is dropped without a message.
    QFile file(AppHome::path(kLogFile));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    for (const QString& line : logLines())
        file.write((line + '\n').toUtf8());
}
