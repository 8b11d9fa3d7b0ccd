/*
 * An expert draw window for one project: a toolbar of condition, draw, print and notification
 * actions above a grid of drawn experts held in an editable result model. The conditions can be
 * changed only while the result is empty. Edits to the state column are posted when the current
 * row changes, before each action that uses the result, and when the window closes. Choosing a
 * failed-contact state can start an automatic replacement draw. Most actions end by reloading the
 * list through qrySReopen, and F6 opens a check window over the same model.
 */
#include "FrmRandom.h"

#include "Clock.h"
#include "ConfigIni.h"
#include "DMsys.h"
#include "FrmBCRS.h"
#include "FrmCheckSys.h"
#include "FrmModifyProject.h"
#include "FrmMsg.h"
#include "FrmProjectAddSpeciality.h"
#include "FrmProjectHb.h"
#include "FrmProjectJg.h"
#include "FrmTel.h"
#include "FrmZJRandom.h"
#include "GridLayout.h"
#include "NotificationText.h"
#include "PickListDelegate.h"
#include "PrintGate.h"
#include "ProjectDraw.h"
#include "ProjectHeader.h"
#include "PromptService.h"
#include "ResultListModel.h"
#include "RightCheck.h"
#include "Services.h"
#include "SmsHandOver.h"
#include "WindowPlacement.h"
#include "WindowToolBar.h"
#include "frmViewALL.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The details button's caption is also the record of whether details are shown: qrySReopen and
// btnShowClick read it back.
const QString kShowDetails = QStringLiteral("显示详细信息");
const QString kHideDetails = QStringLiteral("隐藏详细信息");

// The grid's columns in the order it shows them.
const GridColumns kColumns{{"expertID", QStringLiteral("专家编号")},
                           {"expertName", QStringLiteral("专家姓名")},
                           {"TEL", QStringLiteral("固定电话")},
                           {"Mobile", QStringLiteral("移动电话")},
                           {"specialtyClass", QStringLiteral("专业类别")},
                           {"state", QStringLiteral("跟进状态")},
                           {"ICNO", QStringLiteral("被抽取专业")},
                           {"Employer", QStringLiteral("专家单位")}};

// Shows what a draw did not do: a refusal as a hint, a database error as one.
void showOutcome(const DrawEngine::Outcome& outcome) {
    // Statuses other than Refused and Failed show nothing.
    if (outcome.status == DrawEngine::Status::Refused)
        Services::prompt().info(outcome.message);
    else if (outcome.status == DrawEngine::Status::Failed)
        Services::prompt().error(outcome.message);
}

} // namespace

TFormRandom::TFormRandom(QWidget* parent, const QString& billID)
    : QDialog(parent), billID_(billID.trimmed()) {
    setWindowTitle(QStringLiteral("抽取专家"));
    setObjectName("FormRandom");
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    tlbMain = WindowToolBar::create(this);
    btn1 = WindowToolBar::add(tlbMain, QStringLiteral("抽取专业"),
                              QStringLiteral("设置评标专业和人数"));
    btn2 = WindowToolBar::add(tlbMain, QStringLiteral("回避条件"),
                              QStringLiteral("设置回避单位和回避专家"));
    btnModify = WindowToolBar::add(tlbMain, QStringLiteral("其他条件"),
                                   QStringLiteral("专家城市、屏蔽天数和同单位人数"));
    tlbMain->addSeparator();
    btnFirstRandom = WindowToolBar::add(tlbMain, QStringLiteral("抽取专家"));
    btnReRandom = WindowToolBar::add(tlbMain, QStringLiteral("重新抽取"));
    btnZD = WindowToolBar::add(tlbMain, QStringLiteral("应急抽取"));
    btnBC = WindowToolBar::add(tlbMain, QStringLiteral("专家补抽"));
    tlbMain->addSeparator();
    btnPrint = WindowToolBar::add(tlbMain, QStringLiteral("项目打印"));
    btnTEL = WindowToolBar::add(tlbMain, QStringLiteral("语音通知"));
    btnSmsSend = WindowToolBar::add(tlbMain, QStringLiteral("短信通知"));
    tlbMain->addSeparator();
    btnClose = WindowToolBar::add(tlbMain, QStringLiteral("退出抽取"));

    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(10, 6, 10, 6);
    auto* lblBill = new QLabel(QStringLiteral("项目编号："), top);
    dbedtbillID = new QLineEdit(top);
    dbedtbillID->setObjectName("dbedtbillID");
    dbedtbillID->setReadOnly(true);
    dbedtbillID->setMinimumWidth(180);
    lblProject = new QLabel(top);
    lblProject->setObjectName("lblProject");
    btnShow = new QPushButton(kShowDetails, top);
    btnShow->setObjectName("btnShow");
    topLayout->addWidget(lblBill);
    topLayout->addWidget(dbedtbillID);
    topLayout->addSpacing(16);
    topLayout->addWidget(lblProject, 1);
    topLayout->addWidget(btnShow);

    dbgrdh = new QTableView(this);
    dbgrdh->setObjectName("dbgrdh");
    dbgrdh->setAlternatingRowColors(true);
    dbgrdh->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdh->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on double-click, a click on a selected cell, or the edit key. The model below
    // decides which columns can really change.
    dbgrdh->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    dbgrdh->verticalHeader()->setDefaultSectionSize(26);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tlbMain);
    layout->addWidget(top);
    layout->addWidget(dbgrdh, 1);

    qryS_ = new ResultListModel(this, SysDM->ADOCon(), billID_);
    // Only the state, ICNO and Employer fields accept edits.
    qryS_->setEditableFields({"state", "ICNO", "Employer"});
    dbgrdh->setModel(qryS_);
    stateDelegate_ = new PickListDelegate(this, ResultListModel::manualStates());
    // A value picked for the state is written and posted at once through dbgrdhColumns5UpdateData,
    // instead of waiting for the row to change.
    stateDelegate_->onChosen = [this](const QModelIndex& index, const QString& value) {
        dbgrdhColumns5UpdateData(index.row(), value);
    };
    // The row an edit was made in is written when the user moves to another.
    connect(dbgrdh->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex&) { postPending(); });

    connect(btn1, &QAction::triggered, this, &TFormRandom::btn1Click);
    connect(btn2, &QAction::triggered, this, &TFormRandom::btn2Click);
    connect(btnModify, &QAction::triggered, this, &TFormRandom::btnModifyClick);
    connect(btnFirstRandom, &QAction::triggered, this, &TFormRandom::btnFirstRandomClick);
    connect(btnReRandom, &QAction::triggered, this, &TFormRandom::btnReRandomClick);
    connect(btnZD, &QAction::triggered, this, &TFormRandom::btnZDClick);
    connect(btnBC, &QAction::triggered, this, &TFormRandom::btnBCClick);
    connect(btnPrint, &QAction::triggered, this, &TFormRandom::btnPrintClick);
    connect(btnTEL, &QAction::triggered, this, &TFormRandom::btnTELClick);
    connect(btnSmsSend, &QAction::triggered, this, &TFormRandom::btnSmsSendClick);
    connect(btnClose, &QAction::triggered, this, &TFormRandom::btnCloseClick);
    connect(btnShow, &QPushButton::clicked, this, &TFormRandom::btnShowClick);

    // This runs after the model and delegate exist, because it fills both the header and the grid.
    reopen();
    MaximiseOnScreen(this);
}

TFormRandom::~TFormRandom() = default;

void TFormRandom::reopen() {
    ProjectHeader project;
    QString error;
    // A failed read is shown but the window still opens. An unfound project shows the number it
    // was given and the unknown-project text.
    if (!ProjectHeader::read(SysDM->ADOCon(), billID_, &project, &error))
        Services::prompt().error(error);
    dbedtbillID->setText(project.found ? project.billID : billID_);
    lblProject->setText(project.found ? QStringLiteral("项目名称：") + project.name
                                      : ProjectDraw::unknownProject(billID_));
    qrySReopen();
}

void TFormRandom::qrySReopen() {
    if (!qryS_->select())
        Services::prompt().error(qryS_->lastError().text());
    // Every row is fetched, so rowCount, which hasResult and the dialling loop rely on, covers the
    // whole result and not only the first batch.
    while (qryS_->canFetchMore())
        qryS_->fetchMore();
    // The columns are set up again on each reload, so whether details are shown is read from the
    // button's caption and applied afresh.
    const bool detailsShown = btnShow->text() == kHideDetails;
    GridLayout::showColumns(dbgrdh, qryS_, qryS_->record(), kColumns);
    const int stateColumn = qryS_->fieldColumn("state");
    if (stateColumn >= 0)
        dbgrdh->setItemDelegateForColumn(stateColumn, stateDelegate_);
    setDetailColumnsVisible(detailsShown);
    GridLayout::sizeToContents(dbgrdh);
    // Room for the longest state of the pick list, with its arrow.
    if (stateColumn >= 0) {
        int widest = 0;
        for (const QString& state : ResultListModel::manualStates())
            widest = std::max(widest, dbgrdh->fontMetrics().horizontalAdvance(state));
        dbgrdh->setColumnWidth(stateColumn,
                               std::max(dbgrdh->columnWidth(stateColumn), widest + 40));
    }
}

void TFormRandom::setDetailColumnsVisible(bool visible) {
    for (const char* field : {"expertName", "TEL"}) {
        // A field the result lacks gives -1 and is skipped.
        const int c = qryS_->fieldColumn(QLatin1String(field));
        if (c >= 0)
            dbgrdh->setColumnHidden(c, !visible);
    }
}

bool TFormRandom::postPending() {
    QString error;
    // A failed post is named to the user and returns false, and every caller takes false as a
    // reason to stop its action.
    if (qryS_->post(&error))
        return true;
    Services::prompt().error(QStringLiteral("跟进状态没有保存：") + error);
    return false;
}

bool TFormRandom::hasResult() {
    return qryS_->rowCount() > 0;
}

bool TFormRandom::refusedForResult(const QString& message) {
    // The list is reloaded first so that the check sees the current result. True, after the
    // message, means experts have been drawn and the condition window must not open.
    qrySReopen();
    if (!hasResult())
        return false;
    Services::prompt().info(message);
    return true;
}

void TFormRandom::btn1Click() {
    if (refusedForResult(QStringLiteral("已存在抽取数据，不能再进行评标专业的修改")))
        return;
    TFormProjectAddSpeciality form(this, billID_);
    form.exec();
}

void TFormRandom::btn2Click() {
    if (refusedForResult(QStringLiteral("已存在抽取数据，不能再进行回避专家的修改")))
        return;
    TFormProjectHb form(this, billID_);
    form.exec();
}

void TFormRandom::btnModifyClick() {
    if (refusedForResult(QStringLiteral("已存在抽取数据，不能再进行其他条件的修改")))
        return;
    {
        TFormModifyProject form(this, billID_);
        form.exec();
    }
    // Header and list are read again after the project's other conditions have been edited.
    reopen();
}

void TFormRandom::drawWithProgress(bool redraw) {
    if (!postPending())
        return;
    TFormMsg progress(this);
    // The progress window is registered only while the draw runs, and it is unregistered before it
    // is ended and goes out of scope.
    SysDM->setDrawProgress(&progress);
    ProjectDraw draw(SysDM->context(), SysDM->drawEngine());
    // 重新抽取 calls redraw, which the warning says empties the drawn experts first; 抽取专家 calls
    // initialDraw.
    const DrawEngine::Outcome outcome = redraw ? draw.redraw(billID_) : draw.initialDraw(billID_);
    SysDM->setDrawProgress(nullptr);
    progress.end();
    showOutcome(outcome);
    qrySReopen();
}

void TFormRandom::btnFirstRandomClick() {
    drawWithProgress(false);
}

void TFormRandom::btnReRandomClick() {
    if (Services::prompt().question(
            QStringLiteral("重要：如果选择重新抽取，所有已抽取专家将清空，重新抽取专家！"),
            QStringLiteral("重要提示"), false, false) != PromptService::Answer::Yes)
        return;
    drawWithProgress(true);
}

void TFormRandom::btnZDClick() {
    if (!postPending())
        return;
    {
        TViesAllForm form(this, billID_);
        form.exec();
    }
    // The emergency draw window may change the result, so the list is reloaded afterwards.
    qrySReopen();
}

void TFormRandom::btnBCClick() {
    if (!postPending())
        return;
    // A replacement draw needs an existing result, so the list is reloaded before the check.
    qrySReopen();
    if (!hasResult()) {
        Services::prompt().info(QStringLiteral("没有抽取专家记录，请点击专家抽取按纽！"));
        return;
    }
    TFormBCRS request(this);
    request.exec();
    if (!request.confirmed())
        return;
    {
        // The request's type, class index and count go to the replacement draw for this project.
        TZJRandomForm draw(this, request.typeName(), request.classIndex(), request.count(),
                           billID_);
        draw.setIcnoLabel(request.typeText());
        draw.exec();
    }
    qrySReopen();
}

void TFormRandom::btnPrintClick() {
    ProjectHeader project;
    QString error;
    if (!ProjectHeader::read(SysDM->ADOCon(), billID_, &project, &error)) {
        Services::prompt().error(error);
        return;
    }
    // The print gate is checked against the project's begin and end dates and the current time,
    // before any pending edit is posted.
    if (PrintGate::TooEarlyToPrint(project.beginDate, project.endDate, Services::clock().now())) {
        Services::prompt().message(PrintGate::refusalText(),
                                   QGuiApplication::applicationDisplayName(),
                                   PromptService::Icon::None);
        return;
    }
    if (!postPending())
        return;
    const PromptService::Answer answer = Services::prompt().question(
        QStringLiteral(
            "选择是打印状态为所有抽取专家信息，选择否打印同意参加评标的专家信息，选择取消"
            "返回不打印"),
        QStringLiteral("保存提示"), false, true);
    if (answer == PromptService::Answer::Cancel)
        return;
    // Yes prints every drawn expert; No passes agreedOnly as true and prints only those who agreed
    // to attend.
    printsEveryone_ = answer == PromptService::Answer::Yes;
    // A temporary report window either prints or previews, and is destroyed at the end of the
    // statement.
    TFormProjectJg(this).run(billID_, !printsEveryone_);
}

void TFormRandom::btnTELClick() {
    if (!postPending())
        return;
    qrySReopen();
    if (!hasResult()) {
        Services::prompt().info(QStringLiteral("没有抽取专家记录，请抽取专家后再进行语音通知！"));
        return;
    }
    dbgrdh->selectRow(0);
    // Yes puts every number in the queue; No keeps only experts not yet contacted, which
    // NotificationText::dialQueue decides from each row's state.
    const bool everyone =
        Services::prompt().question(
            QStringLiteral("选是则所有电话进入通知列表，选否则只有未联系的专家进入列表，请选择"),
            QStringLiteral("加入通知列表提示"), false, false) == PromptService::Answer::Yes;
    QList<NotificationText::ResultLine> rows;
    for (int r = 0; r < qryS_->rowCount(); ++r)
        rows.append({qryS_->value(r, "Mobile").toString(), qryS_->value(r, "state").toString()});
    dialQueue_ = NotificationText::dialQueue(rows, everyone);

    ProjectHeader project;
    QString error;
    // The header is read after the queue is built, and a failed read stops before the phone window
    // opens.
    if (!ProjectHeader::read(SysDM->ADOCon(), billID_, &project, &error)) {
        Services::prompt().error(error);
        return;
    }
    notificationText_ = NotificationText::compose(NotificationText::fromConfig(), project.beginDate,
                                                  project.endDate, project.place);
    Tmain tel(this);
    tel.setQueue(dialQueue_);
    tel.setBillID(billID_);
    tel.mmoText->setPlainText(notificationText_);
    // Answers show here as they come in, not only when the window closes.
    connect(&tel, &Tmain::resultsChanged, this, &TFormRandom::qrySReopen);
    tel.exec();
    qrySReopen();
}

void TFormRandom::btnSmsSendClick() {
    if (!postPending())
        return;
    qrySReopen();
    if (!hasResult()) {
        Services::prompt().info(QStringLiteral("没有抽取专家记录，请抽取专家后再进行短信通知！"));
        return;
    }
    QString message;
    // A failed hand-over is shown as a warning with the reason it gave.
    if (!SmsHandOver::start(billID_, &message))
        Services::prompt().warning(message);
}

void TFormRandom::btnCloseClick() {
    // reject ends in done(), so closing posts pending edits there.
    reject();
}

void TFormRandom::done(int result) {
    // A state typed into the grid is written before the window goes; one
    // that cannot be written has been named to the user and is dropped.
    if (!postPending())
        qryS_->revertAll();
    QDialog::done(result);
}

void TFormRandom::btnShowClick() {
    // Showing or hiding names and phones needs the chkShow right; the caption switches between the
    // two texts.
    if (!CheckRight("chkShow"))
        return;
    const bool show = btnShow->text() == kShowDetails;
    btnShow->setText(show ? kHideDetails : kShowDetails);
    setDetailColumnsVisible(show);
    GridLayout::sizeToContents(dbgrdh);
}

void TFormRandom::dbgrdhColumns5UpdateData(int row, const QString& state) {
    // A row outside the result is ignored.
    if (row < 0 || row >= qryS_->rowCount())
        return;
    // The mobile number is read before the state changes; it identifies the expert to replace.
    const QString mobile = qryS_->value(row, "Mobile").toString();
    bool replace = false;
    // The question about an automatic replacement is asked only for a failed-contact state, and it
    // is asked before anything is written.
    if (ResultListModel::isFailedContact(state))
        replace = Services::prompt().question(
                      QStringLiteral("点击是自动补抽符合条件专家，点击否以后进行人工补抽"),
                      QStringLiteral("是否自动补抽？"), false, false) == PromptService::Answer::Yes;
    qryS_->setData(qryS_->index(row, qryS_->fieldColumn("state")), state, Qt::EditRole);
    // When the post fails, no replacement is drawn and the list is not reloaded.
    if (!postPending())
        return;
    // Drawn after the state is stored, so that the list and the replacement
    // agree on who declined. Switched off, it draws nothing.
    if (replace)
        SysDM->DrawReplacement(mobile, billID_);
    qrySReopen();
}

void TFormRandom::showCheckWindow() {
    // The check shows every column of the result, but no more of the experts
    // than the draw window itself would show this user.
    QList<int> hidden;
    // Without chkShow, the check window hides the name and phone columns, just as the draw grid
    // hides them for this user.
    if (!UserHasRight("chkShow"))
        for (const char* field : {"expertName", "TEL"})
            hidden << qryS_->fieldColumn(QLatin1String(field));
    // The check window gets the seek query's SQL and this window's own result model.
    TCheckSysForm form(this, SysDM->qryTypeSeek().sql(), qryS_, hidden);
    form.exec();
}

void TFormRandom::keyPressEvent(QKeyEvent* event) {
    // F6 opens the check window, and any other key, Esc included, goes on to the dialog.
    if (event->key() == Qt::Key_F6) {
        showCheckWindow();
        return;
    }
    QDialog::keyPressEvent(event);
}
