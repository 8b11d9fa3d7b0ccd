/*
 * Sets up the card trial window, with the sample invitation already in the text box. Numbers typed
 * into the line edit go into the shared queue, and the delete button removes the selected one.
 * Showing the window starts the card through CardTestSteps, the start button runs Timer1, and each
 * tick steps the trial once. Closing the window closes the card. No project, database or log file
 * is involved.
 */
#include "FrmTelTest.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

// The sample text is placed in mmoText in the constructor and can be edited before dialling
// starts.
const QString Tmaintest::kTrialText =
    QStringLiteral("您好，这里是评标专家抽取系统，现邀请您参加评标，同意参加请按1，没有时间请按2，"
                   "重新收听请按9。");

Tmaintest::Tmaintest(QWidget* parent)
    : CardWindow(parent), steps_(*ports_.card, *ports_.tone, *ports_.speech, *this) {
    edt1 = new QLineEdit(this);
    btn1 = new QPushButton(QStringLiteral("增加电话号码"), this);
    btnDEL = new QPushButton(QStringLiteral("删除选中号码"), this);
    btnStart = new QPushButton(QStringLiteral("开始启动拔号"), this);
    mmoText->setPlainText(kTrialText);

    // Row 0 holds the channel grid across all four columns. Row 2 holds the entry box and three
    // buttons. The left column below carries the queue, serial, and text, and the log spans rows 4
    // to 6 on the right. Stretch factors 2 and 1 give the grid twice the spare height that the
    // text box gets.
    auto* grid = new QGridLayout(this);
    grid->addWidget(stategrid, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("增加电话号码请注意，外地手机请在前面加0"), this), 1,
                    0, 1, 4);
    grid->addWidget(edt1, 2, 0);
    grid->addWidget(btn1, 2, 1);
    grid->addWidget(btnDEL, 2, 2);
    grid->addWidget(btnStart, 2, 3);
    grid->addWidget(telebox, 3, 0, 1, 2);
    auto* serialRow = new QHBoxLayout;
    serialRow->addWidget(new QLabel(QStringLiteral("语音卡序列号："), this));
    serialRow->addWidget(label3, 1);
    grid->addLayout(serialRow, 4, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("语音文本："), this), 5, 0, 1, 2);
    grid->addWidget(mmoText, 6, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("语音卡日志："), this), 3, 2, 1, 2);
    grid->addWidget(Memo1, 4, 2, 3, 2);
    grid->setRowStretch(0, 2);
    grid->setRowStretch(6, 1);
    resize(720, 560);

    connect(btn1, &QPushButton::clicked, this, &Tmaintest::btn1Click);
    connect(btnDEL, &QPushButton::clicked, this, &Tmaintest::btnDELClick);
    connect(btnStart, &QPushButton::clicked, this, &Tmaintest::btnStartClick);
}

Tmaintest::~Tmaintest() = default;

void Tmaintest::FormShow() {
    steps_.InitCard();
}

void Tmaintest::btn1Click() {
    // Clearing the box after appending leaves it empty for the next number; the test checks this.
    append(edt1->text());
    edt1->clear();
}

void Tmaintest::btnDELClick() {
    const int row = telebox->currentRow();
    // A number is removed only if a row is current and its item is selected; a click with nothing
    // selected removes nothing. takeItem hands the item back to the caller, so it is deleted here.
    if (row >= 0 && telebox->currentItem() && telebox->currentItem()->isSelected())
        delete telebox->takeItem(row);
}

void Tmaintest::btnStartClick() {
    // Unlike the notification window, no project is needed before dialling starts.
    Timer1->start();
}

void Tmaintest::Timer1Timer() {
    steps_.EngineTick(nowMs());
}

void Tmaintest::FormClose() {
    steps_.CloseCard();
}
