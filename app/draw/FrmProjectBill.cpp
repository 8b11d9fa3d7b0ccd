/*
 * The record editor of registered projects: three tab pages of boxes mapped to the current project
 * row, a time box kept apart from its column, and the project's draw-result grid below them. The
 * constructor builds every part and only then moves the editor to the requested row, so the
 * editor's currentChanged signal can refresh the time box and the lock against widgets that
 * already exist. Edit and delete first ask ProjectStore whether result rows exist. Draw, print,
 * sign-in and archive act on the current row's BillID. applyLock runs after every row change and
 * state change.
 */
#include "FrmProjectBill.h"

#include "BoundTableModel.h"
#include "Clock.h"
#include "DMsys.h"
#include "EditNavigator.h"
#include "FrmExpertEdit.h"
#include "FrmExpertQD.h"
#include "FrmProjectJg.h"
#include "FrmRandom.h"
#include "PickListDelegate.h"
#include "PrintGate.h"
#include "ProjectStore.h"
#include "PromptService.h"
#include "RecordEditor.h"
#include "ResultListModel.h"
#include "RightCheck.h"
#include "Services.h"
#include "SqlDateTime.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The show/hide button's own text is the toggle state: btnShowClick compares against this constant
// to decide which way to switch.
const QString kShowDetails = QStringLiteral("显示详细信息");
const QString kHideDetails = QStringLiteral("隐藏详细信息");

// A grid column the office does not change by hand.
class ReadOnlyColumn : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning no editor makes a column read-only, even though the grid's edit triggers still
    // fire.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        return nullptr;
    }
};

} // namespace

// The order matters: the pages and grid must exist before setCurrentRow, because the row change
// triggers showTime and applyLock, which read dtpPBENDDate, btnDraw and pgcMain.
TProjectBillForm::TProjectBillForm(QWidget* parent, BoundTableModel* projects, int row)
    : TBaseBillForm(parent, projects, "BillID", "ProjectList", "billid") {
    setWindowTitle(QStringLiteral("项目管理"));
    resize(1000, 680);
    editor()->setKeyField("BillID");

    // The editor never registers a project: that is the wizard's work.
    btnAdd->setVisible(false);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // For example, a 1024-pixel-wide primary screen hides the first and last buttons, and a
    // 1280-pixel one shows them; without a primary screen they are hidden.
    const bool wide = screen && screen->geometry().width() > 1025;
    btnFirst->setVisible(wide);
    btnLast->setVisible(wide);
    btnSign = new QAction(QStringLiteral("签到表"), this);
    btnDraw = new QAction(QStringLiteral("抽取"), this);
    btnArchive = new QAction(QStringLiteral("归档"), this);
    // Inserted before btnExit, so Exit stays the last tool button.
    tlbMain->insertActions(btnExit, {btnSign, btnDraw, btnArchive});

    pgcMain = new QTabWidget(pnlTop);
    pnlTopLayout->addWidget(pgcMain);
    buildBasePage();
    buildDetailPage();
    buildMemoPage();
    pgcMain->setCurrentWidget(tsBase);
    buildDetailGrid();

    // A project name is required; a refusal switches to the base tab and puts focus on the name
    // box so the user lands on the missing field.
    editor()->setValidate([this] {
        if (!edtProJectName->text().isEmpty())
            return true;
        Services::prompt().info(QStringLiteral("项目名不能为空，请输入！!"));
        pgcMain->setCurrentWidget(tsBase);
        edtProJectName->setFocus();
        return false;
    });
    // storeTime writes the time box into the row's PBENDDate column and always returns true, so it
    // never blocks the editor.
    editor()->setDerive([this](int r) { return storeTime(r); });

    connect(btnSign, &QAction::triggered, this, &TProjectBillForm::btnSignClick);
    connect(btnDraw, &QAction::triggered, this, &TProjectBillForm::btnDrawClick);
    connect(btnArchive, &QAction::triggered, this, &TProjectBillForm::btnArchiveClick);
    connect(btnShow, &QPushButton::clicked, this, &TProjectBillForm::btnShowClick);
    connect(mniDeleteExpert, &QAction::triggered, this, &TProjectBillForm::mniDeleteExpertClick);
    connect(editor(), &RecordEditor::currentChanged, this, [this] {
        showTime();
        applyLock();
    });
    connect(this, &TBaseBillForm::detailOpened, this, &TProjectBillForm::applyDetailVisibility);

    editor()->setCurrentRow(row);
    // No row was reached, so the editor raised no row change. The detail grid is opened, and the
    // lock is applied here directly.
    if (editor()->currentRow() < 0) {
        // An empty set: the boxes stay empty, but the lock still applies.
        openDetail();
        applyLock();
    }
}

// The page must already have a QFormLayout, because the cast is unchecked; buildDetailPage creates
// one on each column before calling this. Each box is mapped to its field and also registered with
// the navigator.
QLineEdit* TProjectBillForm::box(QWidget* page, const QString& caption, const QString& field) {
    auto* edit = new QLineEdit(page);
    edit->setMinimumWidth(240);
    static_cast<QFormLayout*>(page->layout())->addRow(caption, edit);
    editor()->mapField(edit, field);
    navigator()->addBox(edit);
    return edit;
}

void TProjectBillForm::buildBasePage() {
    tsBase = new QWidget;
    auto* form = new QFormLayout(tsBase);
    form->setContentsMargins(16, 10, 16, 10);
    edtBillID = box(tsBase, QStringLiteral("项目编号："), "BillID");
    edtProJectName = box(tsBase, QStringLiteral("项目名称："), "ProJectName");
    // Date boxes are mapped to the editor but not added to the navigator, unlike the line edits
    // from box().
    auto dateBox = [this, form](const QString& caption, const QString& field) {
        auto* date = new QDateEdit(tsBase);
        date->setCalendarPopup(true);
        date->setDisplayFormat("yyyy-MM-dd");
        date->setMinimumDate(QDate(1900, 1, 1));
        form->addRow(caption, date);
        editor()->mapField(date, field);
        return date;
    };
    dtpEditDate = dateBox(QStringLiteral("建档日期："), "EditDate");
    dtpPBBeginDate = dateBox(QStringLiteral("评标开始日期:"), "PBBeginDate");
    // Only the time of day of this column counts; it is moved by hand, as
    // the column holds a whole date-time.
    dtpPBENDDate = new QTimeEdit(tsBase);
    dtpPBENDDate->setDisplayFormat("HH:mm:ss");
    form->addRow(QStringLiteral("评标开始时间:"), dtpPBENDDate);
    connect(dtpPBENDDate, &QTimeEdit::timeChanged, this, [this] {
        // showTime sets loadingTime_ while it fills the box, so loading a record does not mark it
        // as edited; only a change by the user does.
        if (!loadingTime_)
            editor()->markEdited();
    });
    edtProjcetUnit = box(tsBase, QStringLiteral("项目单位："), "ProjcetUnit");
    pgcMain->addTab(tsBase, QStringLiteral("基本信息"));
}

void TProjectBillForm::buildDetailPage() {
    tsDetail = new QWidget;
    auto* columns = new QHBoxLayout(tsDetail);
    auto* left = new QWidget(tsDetail);
    auto* right = new QWidget(tsDetail);
    // Each column gets its own form layout before box() adds rows to it.
    new QFormLayout(left);
    new QFormLayout(right);
    columns->addWidget(left);
    columns->addWidget(right);
    edtProBM = box(left, QStringLiteral("批复部门："), "ProBM");
    edtPROBMNO = box(left, QStringLiteral("批复文号："), "PROBMNO");
    edtZBHZBM = box(left, QStringLiteral("核准部门："), "ZBHZBM");
    edtZBHZNO = box(left, QStringLiteral("核准文号："), "ZBHZNO");
    edtZBFS = box(left, QStringLiteral("招标方式："), "ZBFS");
    edtTZXZ = box(left, QStringLiteral("投资性质："), "TZXZ");
    edtKBDD = box(right, QStringLiteral("开标地点："), "KBDD");
    edtXMSSD = box(right, QStringLiteral("项目属地："), "XMSSD");
    edtJBRName = box(right, QStringLiteral("经办人："), "JBRName");
    edtJBRID = box(right, QStringLiteral("证件号码："), "JBRID");
    edtJbrtel = box(right, QStringLiteral("联系电话："), "jbrtel");
    edtZdpm = box(right, QStringLiteral("监督部门："), "zdpm");
    pgcMain->addTab(tsDetail, QStringLiteral("详细信息"));
}

void TProjectBillForm::buildMemoPage() {
    tsMemo = new QWidget;
    auto* layout = new QVBoxLayout(tsMemo);
    mmoMEMO = new QPlainTextEdit(tsMemo);
    layout->addWidget(mmoMEMO);
    editor()->mapField(mmoMEMO, "MEMO");
    pgcMain->addTab(tsMemo, QStringLiteral("项目备注"));
}

void TProjectBillForm::buildDetailGrid() {
    // Each change of a result row is written at once.
    setDetailPostsAtOnce(true);
    setDetailColumns({{"expertID", QStringLiteral("专家编号")},
                      {"expertName", QStringLiteral("专家姓名")},
                      {"TEL", QStringLiteral("固定电话")},
                      {"Mobile", QStringLiteral("移动电话")},
                      {"specialtyClass", QStringLiteral("专业类别")},
                      {"state", QStringLiteral("跟进状态")},
                      {"ICNO", QStringLiteral("被抽取专业")},
                      {"employer", QStringLiteral("专家所在单位")}});
    // Every column defaults to read-only. The state column then gets a pick list of the manual
    // states, and ICNO and employer get plain editors, so only those three columns can be edited.
    dbgrdhDetail->setItemDelegate(new ReadOnlyColumn(dbgrdhDetail));
    dbgrdhDetail->setItemDelegateForColumn(
        detailColumn("state"), new PickListDelegate(dbgrdhDetail, ResultListModel::manualStates()));
    for (const char* field : {"ICNO", "employer"})
        dbgrdhDetail->setItemDelegateForColumn(detailColumn(field),
                                               new QStyledItemDelegate(dbgrdhDetail));
    // A double-click opens the expert, it does not edit the cell.
    dbgrdhDetail->setEditTriggers(QAbstractItemView::SelectedClicked |
                                  QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    connect(dbgrdhDetail, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { openExpert(index.row()); });
    mniDeleteExpert = new QAction(QStringLiteral("删除选中专家"), dbgrdhDetail);
    dbgrdhDetail->addAction(mniDeleteExpert);
    // With ActionsContextMenu, a right-click on the grid shows the delete-expert action.
    dbgrdhDetail->setContextMenuPolicy(Qt::ActionsContextMenu);

    btnShow = new QPushButton(kShowDetails, pnlBottom);
    btnShow->setAutoDefault(false);
    pnlBottomLayout->addWidget(btnShow);
    pnlBottomLayout->addStretch(1);
}

// With no current row this returns an invalid QVariant. Through toInt that gives 0, so archived()
// is false for an empty set.
QVariant TProjectBillForm::currentValue(const QString& field) const {
    const int row = editor()->currentRow();
    if (row < 0)
        return {};
    return qry()->data(qry()->index(row, qry()->fieldIndex(field)));
}

bool TProjectBillForm::archived() const {
    return currentValue("IsSave").toInt() == 1;
}

void TProjectBillForm::showTime() {
    loadingTime_ = true;
    // A missing or unparsable stored value shows 00:00:00.
    const QDateTime start = SqlDateTime::parse(currentValue("PBENDDate"));
    dtpPBENDDate->setTime(start.isValid() ? start.time() : QTime(0, 0));
    loadingTime_ = false;
}

bool TProjectBillForm::storeTime(int row) {
    const int column = qry()->fieldIndex("PBENDDate");
    const QDateTime stored = SqlDateTime::parse(qry()->data(qry()->index(row, column)));
    // The day part is whatever day the time was entered on.
    const QDate day = stored.isValid() ? stored.date() : Services::clock().now().date();
    qry()->setData(qry()->index(row, column), QDateTime(day, dtpPBENDDate->time()));
    return true;
}

void TProjectBillForm::updateStates(RecordState state) {
    TBaseBillForm::updateStates(state);
    applyLock();
}

void TProjectBillForm::applyLock() {
    // Called by the base's constructor too, before this window's own parts exist.
    if (!btnDraw || !pgcMain)
        return;
    // An archived project disables edit, delete, archive, draw, the result grid and the whole top
    // panel. The sign-in sheet stays available unless a record is being edited.
    const bool locked = archived();
    const bool editing = editor()->editing();
    btnEdit->setEnabled(!locked && !editing);
    btnDelete->setEnabled(!locked && !editing);
    btnArchive->setEnabled(!locked && !editing);
    btnDraw->setEnabled(!locked && !editing);
    btnSign->setEnabled(!editing);
    dbgrdhDetail->setEnabled(!locked);
    pnlTop->setEnabled(!locked);
}

// Returns true, and so refuses, both when the result check itself fails (its error is shown) and
// when result rows exist.
bool TProjectBillForm::refusedForResult(const QString& message) {
    bool has = false;
    QString error;
    if (!ProjectStore(SysDM->ADOCon()).hasResult(currentValue("BillID").toString(), &has, &error)) {
        Services::prompt().error(error);
        return true;
    }
    if (has)
        Services::prompt().info(message);
    return has;
}

void TProjectBillForm::btnEditClick() {
    if (editor()->currentRow() < 0 ||
        refusedForResult(QStringLiteral("已有抽取数据,不能进行项目的修改!")))
        return;
    TBaseBillForm::btnEditClick();
}

void TProjectBillForm::btnDeleteClick() {
    if (editor()->currentRow() < 0 ||
        refusedForResult(QStringLiteral("已有抽取数据,不能进行项目的删除!")))
        return;
    if (Services::prompt().question(
            QStringLiteral("你确认要删除这条信息吗？选择是彻底删除，选择否不删除。"),
            QStringLiteral("确认删除"), true, false) != PromptService::Answer::Yes)
        return;
    QString error;
    if (!ProjectStore(SysDM->ADOCon()).deleteProject(currentValue("BillID").toString(), &error))
        Services::prompt().error(QStringLiteral("删除失败：") + error);
    // The reload runs whether the delete succeeded or failed, so the grid shows what the store
    // actually holds.
    editor()->reload();
}

void TProjectBillForm::btnSaveClick() {
    // Goes straight to the editor's post and does not call the base class's save handler.
    editor()->post();
}

void TProjectBillForm::btnArchiveClick() {
    // Archiving an already archived project, or with no row, does nothing.
    if (editor()->currentRow() < 0 || archived())
        return;
    if (Services::prompt().question(
            QStringLiteral("项目归档后，无法再对专家进行抽取、补抽、通知等操作，确认归档吗"),
            QStringLiteral("归档提示"), false, false) != PromptService::Answer::Yes)
        return;
    QString error;
    if (!ProjectStore(SysDM->ADOCon()).archive(currentValue("BillID").toString(), &error)) {
        Services::prompt().error(RecordEditor::saveFailedText(error));
        return;
    }
    // Read back at once, so the lock holds now and not only on the next record.
    editor()->reload();
    applyLock();
}

void TProjectBillForm::btnDrawClick() {
    if (editor()->currentRow() < 0)
        return;
    if (archived()) {
        Services::prompt().info(QStringLiteral("此项目已归档，无法再进行抽取！"));
        return;
    }
    {
        // The draw uses the trimmed BillID text from the box, not the column value.
        TFormRandom draw(this, edtBillID->text().trimmed());
        draw.exec();
    }
    openDetail();
}

bool TProjectBillForm::tooEarlyToPrint() {
    // The gate is given the begin date, the PBENDDate column, whose time of day is the start time,
    // and the clock's current time.
    if (!PrintGate::TooEarlyToPrint(currentValue("PBBeginDate"), currentValue("PBENDDate"),
                                    Services::clock().now()))
        return false;
    Services::prompt().info(PrintGate::refusalText());
    return true;
}

void TProjectBillForm::btnPrintClick() {
    if (editor()->currentRow() < 0 || tooEarlyToPrint())
        return;
    const PromptService::Answer answer =
        Services::prompt().question(QStringLiteral("选择是打印状态为所有抽取专家信息，选择否打印"
                                                   "同意参加评标的专家信息，选择取消返回不打印"),
                                    QStringLiteral("保存提示"), false, true);
    if (answer == PromptService::Answer::Cancel)
        return;
    // The second argument is true only for No, which the question's text names as the experts who
    // agreed; Yes prints every drawn expert.
    TFormProjectJg(this).run(currentValue("BillID").toString(),
                             answer == PromptService::Answer::No);
}

void TProjectBillForm::btnSignClick() {
    // The sign-in sheet also needs confirmDetail to succeed, and the time gate to pass, before any
    // question is asked.
    if (editor()->currentRow() < 0 || tooEarlyToPrint() || !confirmDetail())
        return;
    const PromptService::Answer answer =
        Services::prompt().question(QStringLiteral("选择是打印状态为同意参加评标的专家信息，选择"
                                                   "否打印所有抽取专家信息，选择取消返回不打印"),
                                    QStringLiteral("保存提示"), false, true);
    if (answer == PromptService::Answer::Cancel)
        return;
    // Here the mapping is the reverse of printing: Yes passes true, the agreed experts only.
    TExpertQDForm(this).run(currentValue("BillID").toString(),
                            answer == PromptService::Answer::Yes);
}

void TProjectBillForm::btnShowClick() {
    // Showing or hiding needs the chkShow right; without it nothing changes.
    if (!CheckRight("chkShow"))
        return;
    const bool show = btnShow->text() == kShowDetails;
    // Both flags follow the button, so after the first hide the mobile column is hidden as well,
    // even though it starts out shown.
    namesShown_ = show;
    mobileShown_ = show;
    btnShow->setText(show ? kHideDetails : kShowDetails);
    applyDetailVisibility();
}

// Also runs on every detailOpened, so a reloaded grid keeps the chosen visibility.
void TProjectBillForm::applyDetailVisibility() {
    for (const char* field : {"expertName", "TEL"})
        dbgrdhDetail->setColumnHidden(detailColumn(field), !namesShown_);
    dbgrdhDetail->setColumnHidden(detailColumn("Mobile"), !mobileShown_);
}

void TProjectBillForm::mniDeleteExpertClick() {
    const QModelIndex current = dbgrdhDetail->currentIndex();
    if (!current.isValid())
        return;
    const QVariant id = detail()->data(detail()->index(current.row(), detailColumn("id")));
    const QString expert =
        detail()->data(detail()->index(current.row(), detailColumn("expertID"))).toString();
    // A row with an empty expert ID is not deleted.
    if (expert.isEmpty())
        return;
    QString error;
    if (!ProjectStore(SysDM->ADOCon()).deleteResultRow(id, &error))
        Services::prompt().error(QStringLiteral("删除失败：") + error);
    // The result grid is reopened even after a failed delete.
    openDetail();
}

void TProjectBillForm::openExpert(int detailRow) {
    // Opening an expert needs the same chkShow right as showing names.
    if (detailRow < 0 || !CheckRight("chkShow"))
        return;
    const QString expert =
        detail()->data(detail()->index(detailRow, detailColumn("expertID"))).toString();
    TExpertEditForm form(this, 2, {}, expert);
    // The expert window opens with its edit and delete buttons disabled.
    form.btnEdit->setEnabled(false);
    form.btnDelete->setEnabled(false);
    form.exec();
}
