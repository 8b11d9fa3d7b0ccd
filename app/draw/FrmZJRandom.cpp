/*
 * Runs the manual supplementary draw window, with every decision made by a ManualDrawSession that
 * the constructor builds on the data module's draw engine. The form only turns the session's
 * replies into prompts, button states and the text in the box. The pool is opened once, at
 * construction: a refusal shows as a warning, a failure as an error, and either way the buttons
 * then show what the session allows. Starting the pool loops on spin steps, and each step shows
 * the session's next text and then waits. Pick clicks are handled during those waits, and both
 * loops stop once the dialog is finished.
 */
#include "FrmZJRandom.h"

#include "DMsys.h"
#include "PromptService.h"
#include "Services.h"
#include "Waiter.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TZJRandomForm::TZJRandomForm(QWidget* parent, const QString& typeName, int classIndex, int count,
                             const QString& billID)
    : SelfClosingDialog(parent), session_(std::make_unique<ManualDrawSession>(
                                     SysDM->drawEngine(), billID, typeName, classIndex, count)) {
    setWindowTitle(QStringLiteral("专家随机抽取"));

    edtExpert = new QLineEdit(this);
    edtExpert->setReadOnly(true);
    edtExpert->setAlignment(Qt::AlignCenter);
    QFont big = edtExpert->font();
    // Twice the inherited point size, so a 9-point font becomes 18 points for the spinning text.
    big.setPointSize(big.pointSize() * 2);
    edtExpert->setFont(big);

    btnStartPool = new QPushButton(QStringLiteral("启动随机库"), this);
    btnSinglePick = new QPushButton(QStringLiteral("人工单个随机抽取"), this);
    btnBatchPick = new QPushButton(QStringLiteral("自动批量随机抽取"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnStartPool, btnSinglePick, btnBatchPick}) {
        // A button never becomes the default: Enter must not draw.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edtExpert);
    layout->addLayout(buttons);
    // Set after all widgets are laid out, so the fixed size is the layout's full preferred size
    // and the window cannot be resized.
    setFixedSize(sizeHint());

    connect(btnStartPool, &QPushButton::clicked, this, &TZJRandomForm::btnStartPoolClick);
    connect(btnSinglePick, &QPushButton::clicked, this, &TZJRandomForm::btnSinglePickClick);
    connect(btnBatchPick, &QPushButton::clicked, this, &TZJRandomForm::btnBatchPickClick);

    const DrawEngine::Outcome opened = session_->openPool();
    if (opened.status == DrawEngine::Status::Refused)
        Services::prompt().warning(opened.message);
    else if (opened.status == DrawEngine::Status::Failed)
        Services::prompt().error(opened.message);
    // Runs whatever the opening outcome was, so after a refusal or failure the buttons enable only
    // what the session still permits.
    updateButtons();
}

TZJRandomForm::~TZJRandomForm() = default;

void TZJRandomForm::setIcnoLabel(const QString& label) {
    session_->setIcnoLabel(label);
}

void TZJRandomForm::updateButtons() {
    btnStartPool->setEnabled(session_->canStart());
    btnSinglePick->setEnabled(session_->canPickSingle());
    btnBatchPick->setEnabled(session_->canPickBatch());
}

void TZJRandomForm::showReply(const ManualDrawSession::Reply& reply) {
    // The detail shows first as an error, then the message as information, and only after both is
    // the dialog accepted.
    if (!reply.detail.isEmpty())
        Services::prompt().error(reply.detail);
    if (!reply.message.isEmpty())
        Services::prompt().info(reply.message);
    if (reply.finished)
        accept();
}

void TZJRandomForm::spinStep() {
    edtExpert->setText(session_->spin());
    // The clicks on the pick buttons arrive while the spin waits.
    Services::waiter().wait(ManualDrawSession::kSpinStepMs);
}

void TZJRandomForm::btnStartPoolClick() {
    const ManualDrawSession::Reply reply = session_->start();
    updateButtons();
    // A reply that already finished or that carries a message means the spin does not begin: the
    // reply is shown, which may close the window, and no loop runs.
    if (reply.finished || !reply.message.isEmpty()) {
        showReply(reply);
        return;
    }
    // Rechecked on every step, because a pick handled during a wait can finish the draw and accept
    // the dialog.
    while (!isFinished() && session_->isSpinning())
        spinStep();
}

void TZJRandomForm::btnSinglePickClick() {
    const ManualDrawSession::Reply reply = session_->pickSingle();
    // The box then shows the name the session reports for the pick, not the last spin text.
    edtExpert->setText(session_->shownName());
    updateButtons();
    showReply(reply);
}

void TZJRandomForm::btnBatchPickClick() {
    ManualDrawSession::Reply reply = session_->beginBatch();
    updateButtons();
    // Each turn takes one candidate and then spins kBatchSpins steps. The loop stops on a finished
    // reply, on a dialog finished during the waits, or when the session needs no more.
    while (!reply.finished && !isFinished() && session_->batchNeedsMore()) {
        reply = session_->pickNextOfBatch();
        if (reply.finished)
            break;
        // A candidate someone else put into the result meanwhile: said, and
        // the batch goes on without him.
        showReply(reply);
        for (int i = 0; i < ManualDrawSession::kBatchSpins && !isFinished(); ++i)
            spinStep();
    }
    // Once the dialog is finished, nothing more is asked of the session or shown.
    if (isFinished())
        return;
    // finishBatch runs only when no pick reply finished the draw, so a finished reply is shown as
    // it came.
    if (!reply.finished)
        reply = session_->finishBatch();
    updateButtons();
    showReply(reply);
}
