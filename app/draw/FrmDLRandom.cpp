/*
 * Runs an agency draw through an AgencyDrawSession. Choosing a category loads its agencies into
 * the session and the hidden list. 开始随机 spins the display through the session's steps in a paced
 * loop, and 抽取代理 asks the session to record the agency shown. 退出 copies the session's result and
 * accepts. The buttons open in that order, so 抽取代理 is available only after a start and 退出 only
 * after a successful pick.
 */
#include "FrmDLRandom.h"

#include "AgencyQuery.h"
#include "DMsys.h"
#include "PromptService.h"
#include "Services.h"
#include "Waiter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Pacing of one spin step.
constexpr int kSpinStepMs = 10;
} // namespace

TDLRandomForm::TDLRandomForm(QWidget* parent, const QString& billID)
    : SelfClosingDialog(parent), session_(SysDM->context(), billID) {
    setWindowTitle(QStringLiteral("代理机构抽取"));

    cbbPrjType = new QComboBox(this);
    cbbPrjType->addItems(AgencyQuery::categories());
    // No category is selected at first, so no agencies are loaded until the user chooses one and
    // currentIndexChanged fires.
    cbbPrjType->setCurrentIndex(-1);
    lstAgency = new QListWidget(this);
    lstAgency->hide();
    edtAgency = new QLineEdit(this);
    edtAgency->setReadOnly(true);
    edtAgency->setMinimumWidth(320);
    QFont big = edtAgency->font();
    big.setPointSize(big.pointSize() * 3 / 2);
    edtAgency->setFont(big);

    btnStart = new QPushButton(QStringLiteral("开始随机"), this);
    btnPick = new QPushButton(QStringLiteral("抽取代理"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnPrint = new QPushButton(QStringLiteral("打印结果"), this);
    btnPick->setEnabled(false);
    btnExit->setEnabled(false);
    btnPrint->setVisible(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnStart, btnPick, btnExit, btnPrint}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("项目类别:"), cbbPrjType);
    form->addRow(QStringLiteral("代理机构:"), edtAgency);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lstAgency);
    layout->addLayout(buttons);
    // The size is fixed at the first hint, which leaves out the hidden list and print button.
    setFixedSize(sizeHint());

    connect(cbbPrjType, &QComboBox::currentIndexChanged, this, &TDLRandomForm::cbbPrjTypeChange);
    connect(btnStart, &QPushButton::clicked, this, &TDLRandomForm::btnStartClick);
    connect(btnPick, &QPushButton::clicked, this, &TDLRandomForm::btnPickClick);
    connect(btnExit, &QPushButton::clicked, this, &TDLRandomForm::btnExitClick);
}

void TDLRandomForm::cbbPrjTypeChange() {
    // Cleared first, so a refused category leaves no agencies from the previous one behind.
    lstAgency->clear();
    QString error;
    if (!session_.chooseCategory(cbbPrjType->currentText(), &error)) {
        Services::prompt().error(error);
        return;
    }
    lstAgency->addItems(session_.agencies());
    if (session_.agencies().isEmpty())
        Services::prompt().info(AgencyDrawSession::kNoAgency);
}

void TDLRandomForm::btnStartClick() {
    // A non-empty return is the session's reason for refusing to start, and it is shown as
    // information.
    const QString refused = session_.start();
    if (!refused.isEmpty()) {
        Services::prompt().info(refused);
        return;
    }
    btnPick->setEnabled(true);
    btnStart->setEnabled(false);
    // The list being drawn from stays the one the draw is logged with.
    cbbPrjType->setEnabled(false);
    // Each step shows the session's next name and then waits kSpinStepMs. The loop ends when the
    // session stops spinning or isFinished() reports the window done, and the last name shown
    // stays in the box.
    while (!isFinished() && session_.isSpinning()) {
        edtAgency->setText(session_.step());
        // "抽取代理" is clicked while the spin waits.
        Services::waiter().wait(kSpinStepMs);
    }
    // The list stays disabled after the spin; a failed pick enables 开始随机 again but neither the
    // list nor the category box.
    lstAgency->setEnabled(false);
}

void TDLRandomForm::btnPickClick() {
    QString error;
    if (!session_.pick(&error)) {
        // A pick that is not on the record is no result: draw again.
        Services::prompt().error(error);
        edtAgency->clear();
        btnPick->setEnabled(false);
        btnStart->setEnabled(true);
        return;
    }
    // The box shows the agency the session recorded, which replaces the last name from the spin.
    edtAgency->setText(session_.result());
    btnPick->setEnabled(false);
    btnPrint->setEnabled(true);
    btnExit->setEnabled(true);
}

void TDLRandomForm::btnExitClick() {
    // result_ is set only here, so result() stays empty however else the window closes.
    result_ = session_.result();
    accept();
}
