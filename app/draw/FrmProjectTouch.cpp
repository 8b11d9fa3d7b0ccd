/*
 * A frameless, fixed-size project wizard with three tabbed pages: required basics, optional
 * prompted fields, and a drawn agency. An event filter gives its line edits extra behaviour.
 * Prompt text clears on focus, a double-click opens a phrase picker, and the city box opens a
 * picker on click and clears on Backspace. save checks the number and name, checks that the number
 * is unused, parses the day count and creates the project. Once saved_ is set, 下一步 opens the
 * expert draw for the saved number, and 返回 or Esc closes without asking.
 */
#include "FrmProjectTouch.h"

#include "Clock.h"
#include "ComboFill.h"
#include "ConfigIni.h"
#include "DMsys.h"
#include "FrmCYY.h"
#include "FrmDLRandom.h"
#include "FrmRandom.h"
#include "FrmSearchCity.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "PromptService.h"
#include "RecordEditor.h"
#include "Services.h"
#include "WindowDragger.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The same colour serves the window border and the title and bottom panels.
const QString kBlue = QStringLiteral("#1f5fa8");
const QString kUnitPrompt = QStringLiteral("请输入招标人或机构名称");
// The column holds 30 characters; a longer number would fail on a server.
constexpr int kNumberLength = 30;

// Puts a box between optional captions in a row with no margins. The stretch at the end lets the
// box keep its own width, and an empty caption adds no label.
QWidget* withCaptions(const QString& before, QWidget* box, const QString& after) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!before.isEmpty())
        layout->addWidget(new QLabel(before));
    layout->addWidget(box);
    if (!after.isEmpty())
        layout->addWidget(new QLabel(after));
    layout->addStretch(1);
    return row;
}

// A box that takes the row's width, with the button that fills it after it.
QWidget* withButton(QWidget* box, QPushButton* button) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // A stretch factor of 1 gives the box all spare width, and the button keeps its natural size.
    layout->addWidget(box, 1);
    layout->addWidget(button);
    return row;
}

} // namespace

void TFormProjectTouch::run(QWidget* parent) {
    TFormProjectTouch wizard(parent);
    wizard.exec();
}

TFormProjectTouch::TFormProjectTouch(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("项目抽取"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(1008, 664);
    setObjectName("FormProjectTouch");
    setStyleSheet("#FormProjectTouch{background:#f4f7fb;border:1px solid " + kBlue +
                  ";} QLineEdit,QComboBox,QDateEdit,QTimeEdit,QSpinBox{font-size:18px;"
                  "min-height:32px;} QLabel{font-size:16px;} QPushButton{font-size:16px;"
                  "min-height:34px;padding:2px 12px;}");

    pnlTitle = new QWidget(this);
    pnlTitle->setObjectName("pnlTitle");
    pnlTitle->setStyleSheet("#pnlTitle{background:" + kBlue + ";}");
    lblTitle = new QLabel(QStringLiteral("创建项目"), pnlTitle);
    lblTitle->setStyleSheet("color:white;font-size:24px;font-weight:bold;");
    auto* titleRow = new QHBoxLayout(pnlTitle);
    titleRow->setContentsMargins(20, 10, 20, 10);
    titleRow->addWidget(lblTitle);
    titleRow->addStretch(1);
    // The window has no title bar, so the title panel is the handle for dragging it.
    auto* dragger = new WindowDragger(this);
    dragger->addHandle(pnlTitle);

    pgcMain = new QTabWidget(this);
    // The pages are built before the connects below, because those connect buttons that only the
    // pages create.
    buildBasePage();
    buildOptionalPage();
    buildAgencyPage();
    pgcMain->setCurrentWidget(tsBase);

    auto* pnlBottom = new QWidget(this);
    pnlBottom->setObjectName("pnlBottom");
    pnlBottom->setStyleSheet("#pnlBottom{background:" + kBlue + ";}");
    btnNext = new QPushButton(QStringLiteral("下一步：抽取专家"), pnlBottom);
    btnBack = new QPushButton(QStringLiteral("返回"), pnlBottom);
    // Auto-default is off on every button, so Enter typed in a box does not press one of them.
    for (QPushButton* b : {btnNext, btnBack})
        b->setAutoDefault(false);
    auto* bottomRow = new QHBoxLayout(pnlBottom);
    bottomRow->setContentsMargins(20, 8, 20, 8);
    bottomRow->addStretch(1);
    bottomRow->addWidget(btnNext);
    bottomRow->addWidget(btnBack);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTitle);
    layout->addWidget(pgcMain, 1);
    layout->addWidget(pnlBottom);

    // The shortcut works anywhere in the window, matching the 自动编号[F2] caption.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, &TFormProjectTouch::btnAutoCodeClick);
    connect(btnAutoCode, &QPushButton::clicked, this, &TFormProjectTouch::btnAutoCodeClick);
    connect(btnSelectCity, &QPushButton::clicked, this, &TFormProjectTouch::btnSelectCityClick);
    connect(btnDLRandom, &QPushButton::clicked, this, &TFormProjectTouch::btnDLRandomClick);
    connect(btnNext, &QPushButton::clicked, this, &TFormProjectTouch::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &TFormProjectTouch::btnBackClick);

    // Moves the window so its centre meets the centre of the available screen area; with no
    // primary screen the position is left as it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormProjectTouch::buildBasePage() {
    tsBase = new QWidget;
    auto* form = new QFormLayout(tsBase);
    form->setContentsMargins(40, 20, 40, 20);
    form->setVerticalSpacing(10);

    edtBillID = new QLineEdit(tsBase);
    edtBillID->setMaxLength(kNumberLength);
    btnAutoCode = new QPushButton(QStringLiteral("自动编号[F2]"), tsBase);
    btnAutoCode->setAutoDefault(false);
    form->addRow(QStringLiteral("项目编号："), withButton(edtBillID, btnAutoCode));

    edtProjectName = new QLineEdit(tsBase);
    form->addRow(QStringLiteral("项目名称："), edtProjectName);

    // The begin date starts as today from the clock service, and the begin time starts at 09:00.
    const QDate today = Services::clock().now().date();
    dtpBeginDate = new QDateEdit(today, tsBase);
    dtpBeginDate->setCalendarPopup(true);
    dtpBeginDate->setDisplayFormat("yyyy-MM-dd");
    dtpBeginTime = new QTimeEdit(QTime(9, 0), tsBase);
    dtpBeginTime->setDisplayFormat("HH:mm");
    auto* whenRow = new QWidget;
    auto* whenLayout = new QHBoxLayout(whenRow);
    whenLayout->setContentsMargins(0, 0, 0, 0);
    whenLayout->addWidget(dtpBeginDate);
    whenLayout->addWidget(new QLabel(QStringLiteral("评标开始时间：")));
    whenLayout->addWidget(dtpBeginTime);
    whenLayout->addStretch(1);
    form->addRow(QStringLiteral("评标开始日期："), whenRow);

    edtKBDD = new QLineEdit(tsBase);
    form->addRow(QStringLiteral("评标地点："), edtKBDD);
    // The unit box starts out holding its prompt, and prompts_ records it so that the filter can
    // clear it on the first focus.
    edtProjcetUnit = new QLineEdit(kUnitPrompt, tsBase);
    prompts_.insert(edtProjcetUnit, kUnitPrompt);
    form->addRow(QStringLiteral("招标人或机构："), edtProjcetUnit);
    // Both boxes take a phrase from the picker on double-click.
    for (QLineEdit* box : {edtKBDD, edtProjcetUnit}) {
        phraseBoxes_ << box;
        box->installEventFilter(this);
    }

    // The day count starts from COMSET/Day in the configuration, or 1 when that key is missing.
    // The validator allows digits only but accepts an empty box, which save rejects.
    edtDay = new QLineEdit(QString::number(ConfigIni::readInt("COMSET", "Day", 1)), tsBase);
    edtDay->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edtDay));
    edtDay->setFixedWidth(80);
    form->addRow(
        withCaptions(QStringLiteral("屏蔽掉最近:"), edtDay, QStringLiteral("天内已被抽中的专家")));

    edtCity = new QLineEdit(tsBase);
    // The city can only come from the picker, which a click opens through the event filter;
    // Backspace empties it.
    edtCity->setReadOnly(true);
    edtCity->installEventFilter(this);
    btnSelectCity = new QPushButton(QStringLiteral("选择城市"), tsBase);
    btnSelectCity->setAutoDefault(false);
    form->addRow(QStringLiteral("限定专家城市"), withButton(edtCity, btnSelectCity));

    spnNum3 = new QSpinBox(tsBase);
    // The range is 0 to 5, and 0 means no limit, as the caption says.
    spnNum3->setRange(0, 5);
    spnNum3->setValue(0);
    form->addRow(
        withCaptions(QStringLiteral("同单位最多抽："), spnNum3, QStringLiteral("个(0为不限制)")));

    cbbTZXZ = new QComboBox(tsBase);
    cbbZBFS = new QComboBox(tsBase);
    // Both combos are editable and filled from their tables. The first entry is selected when
    // there is one; otherwise the text starts empty.
    for (auto [combo, sql] :
         {std::pair{cbbTZXZ, "Select str from tz"}, std::pair{cbbZBFS, "Select str from zb"}}) {
        combo->setEditable(true);
        FillComboFromSql(sql, combo, true);
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
    }
    form->addRow(QStringLiteral("资金来源"), cbbTZXZ);
    form->addRow(QStringLiteral("招标方式:"), cbbZBFS);
    pgcMain->addTab(tsBase, QStringLiteral("项目基本信息"));
}

// Adds a prompted, phrase-pickable box as a new row of the page's form. The page's layout must be
// a QFormLayout, because it is cast statically without a check.
QLineEdit* TFormProjectTouch::promptBox(QWidget* page, const QString& caption,
                                        const QString& prompt) {
    auto* box = new QLineEdit(prompt, page);
    prompts_.insert(box, prompt);
    phraseBoxes_ << box;
    box->installEventFilter(this);
    static_cast<QFormLayout*>(page->layout())->addRow(caption, box);
    return box;
}

void TFormProjectTouch::buildOptionalPage() {
    tsOptional = new QWidget;
    auto* form = new QFormLayout(tsOptional);
    form->setContentsMargins(40, 20, 40, 20);
    form->setVerticalSpacing(10);
    edtXMSSD =
        promptBox(tsOptional, QStringLiteral("项目所属地："), QStringLiteral("请输入项目所属地"));
    edtJBRName =
        promptBox(tsOptional, QStringLiteral("经办人："), QStringLiteral("请输入经办人姓名"));
    edtJbrtel =
        promptBox(tsOptional, QStringLiteral("联系电话："), QStringLiteral("请输入经办人联系电话"));
    edtJBRID =
        promptBox(tsOptional, QStringLiteral("证件号码："), QStringLiteral("请输入经办人身份证"));
    edtZdpm = promptBox(tsOptional, QStringLiteral("监督部门："), QStringLiteral("请输入监督部门"));
    edtProBM =
        promptBox(tsOptional, QStringLiteral("批复部门："), QStringLiteral("请输入项目批复部门"));
    edtPROBMNO =
        promptBox(tsOptional, QStringLiteral("批复文号："), QStringLiteral("请输入项目批复文号"));
    edtZBHZBM =
        promptBox(tsOptional, QStringLiteral("核准部门："), QStringLiteral("请输入招标核准部门"));
    edtZBHZNO =
        promptBox(tsOptional, QStringLiteral("核准文号："), QStringLiteral("请输入招标核准文号"));
    pgcMain->addTab(tsOptional, QStringLiteral("选填信息"));
}

void TFormProjectTouch::buildAgencyPage() {
    tsAgency = new QWidget;
    auto* form = new QFormLayout(tsAgency);
    form->setContentsMargins(40, 20, 40, 20);
    edtDLName = new QLineEdit(tsAgency);
    // The agency name is filled only by the agency draw.
    edtDLName->setReadOnly(true);
    form->addRow(QStringLiteral("代理机构："), edtDLName);
    btnDLRandom = new QPushButton(QStringLiteral("抽取代理机构"), tsAgency);
    btnDLRandom->setAutoDefault(false);
    // An empty caption puts the button in the field column, under the agency name.
    form->addRow(QString(), btnDLRandom);
    pgcMain->addTab(tsAgency, QStringLiteral("抽取代理机构"));
}

// edtCity is handled first: a mouse press opens the picker and Backspace clears it, and both
// events are consumed so the box never sees them. Objects that are not line edits pass straight
// through.
bool TFormProjectTouch::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    if (box == edtCity) {
        if (event->type() == QEvent::MouseButtonPress) {
            btnSelectCityClick();
            return true;
        }
        // Backspace clears the city: no restriction by city.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
            edtCity->clear();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // The box is cleared only while its text still equals its prompt, so anything the user typed
    // is kept. The focus event is not consumed and still reaches the box.
    if (event->type() == QEvent::FocusIn && prompts_.contains(box) &&
        box->text() == prompts_.value(box))
        box->clear();
    // Only boxes in phraseBoxes_ react to a double-click, and the event is consumed so the box
    // does not select a word.
    if (event->type() == QEvent::MouseButtonDblClick && phraseBoxes_.contains(box)) {
        pickPhrase(box);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormProjectTouch::pickPhrase(QLineEdit* box) {
    TCYYForm picker(this);
    picker.exec();
    // A cancelled or empty pick leaves the box's text as it was.
    if (!picker.phrase().isEmpty())
        box->setText(picker.phrase());
}

void TFormProjectTouch::btnAutoCodeClick() {
    // Without the key the prefix is the parameter dialog's own default: a
    // project number that begins with a comma is nobody's number.
    const QString prefix = ConfigIni::readString("COMSET", "code", QStringLiteral("PRJ"));
    // The code comes from the next serial for Project.BillID with the configured prefix. An empty
    // result leaves the number box unchanged.
    const QString code = SysDM->NextSerialCode("Project", "BillID", prefix, 8);
    if (!code.isEmpty())
        edtBillID->setText(code);
}

void TFormProjectTouch::btnSelectCityClick() {
    TSearchCityForm picker(this);
    picker.exec();
    if (picker.chosen())
        edtCity->setText(picker.city());
}

void TFormProjectTouch::btnDLRandomClick() {
    {
        // The agency is drawn against the trimmed number currently typed, which may not be saved
        // yet.
        TDLRandomForm draw(this, edtBillID->text().trimmed());
        draw.exec();
        if (!draw.result().isEmpty())
            edtDLName->setText(draw.result());
    }
    // Once an agency name is in the box, the button is disabled, so the agency is drawn only once
    // per wizard.
    btnDLRandom->setEnabled(edtDLName->text().isEmpty());
}

// Every field that save checks sits on the base page, so the base page is shown before the box
// gets focus.
void TFormProjectTouch::stop(const QString& message, QWidget* box) {
    Services::prompt().info(message);
    pgcMain->setCurrentWidget(tsBase);
    box->setFocus();
}

// The order is required fields, then the existence check, then the day count, and only then
// create. A database error during the existence check is shown and nothing is written. create can
// still answer Duplicate, which is handled the same way as the earlier check.
bool TFormProjectTouch::save() {
    const QString bill = edtBillID->text().trimmed();
    if (bill.isEmpty()) {
        stop(QStringLiteral("项目编号不能为空，请重新输入"), edtBillID);
        return false;
    }
    if (edtProjectName->text().trimmed().isEmpty()) {
        stop(QStringLiteral("项目名称不能为空，请重新输入"), edtProjectName);
        return false;
    }
    ProjectStore store(SysDM->ADOCon());
    bool taken = false;
    QString error;
    if (!store.exists(bill, &taken, &error)) {
        Services::prompt().error(error);
        return false;
    }
    if (taken) {
        // The taken number is cleared so that the user types a new one.
        edtBillID->clear();
        stop(ProjectStore::duplicateText(), edtBillID);
        return false;
    }
    ProjectRecord p;
    // Checked before anything is written: an empty count is no count.
    if (!ProjectStore::parseDayCount(edtDay->text(), &p.gapDay)) {
        stop(ProjectStore::dayCountText(), edtDay);
        return false;
    }
    const QDate today = Services::clock().now().date();
    p.billID = bill;
    p.name = edtProjectName->text();
    p.unit = edtProjcetUnit->text();
    p.editDate = today;
    p.beginDate = dtpBeginDate->date();
    // beginTime combines today's date with the chosen time, while the chosen day goes into
    // beginDate. A begin date D with 09:00 stores D in beginDate and today at 09:00 in beginTime.
    p.beginTime = QDateTime(today, dtpBeginTime->time());
    p.place = edtKBDD->text();
    p.location = edtXMSSD->text();
    p.approvalDept = edtProBM->text();
    p.approvalNo = edtPROBMNO->text();
    p.tenderDept = edtZBHZBM->text();
    p.tenderNo = edtZBHZNO->text();
    p.investment = cbbTZXZ->currentText();
    p.biddingMethod = cbbZBFS->currentText();
    p.handlerName = edtJBRName->text();
    p.handlerTel = edtJbrtel->text();
    p.handlerID = edtJBRID->text();
    p.supervisor = edtZdpm->text();
    // This is empty when no agency was drawn.
    p.agency = edtDLName->text();
    p.city = edtCity->text();
    p.perEmployer = spnNum3->value();
    switch (store.create(p, &error)) {
    case ProjectStore::CreateResult::Created:
        // These two fields keep 下一步 and 返回 from saving the project a second time.
        saved_ = true;
        savedBillID_ = bill;
        return true;
    case ProjectStore::CreateResult::Duplicate:
        edtBillID->clear();
        stop(ProjectStore::duplicateText(), edtBillID);
        return false;
    case ProjectStore::CreateResult::Failed:
        // Failed leaves the switch and falls through to the general save-failed message below.
        break;
    }
    Services::prompt().error(RecordEditor::saveFailedText(error));
    return false;
}

void TFormProjectTouch::btnNextClick() {
    // The project is saved only on the first click. If saving fails, the wizard stays open.
    if (!saved_ && !save())
        return;
    {
        // The draw window's parent is the wizard's parent, and the wizard closes as accepted only
        // after the draw window has closed.
        TFormRandom draw(parentWidget(), savedBillID_);
        draw.exec();
    }
    QDialog::done(QDialog::Accepted);
}

void TFormProjectTouch::btnBackClick() {
    // Once the project is saved, returning needs no question and counts as accepted.
    if (saved_) {
        QDialog::done(QDialog::Accepted);
        return;
    }
    switch (Services::prompt().question(
        QStringLiteral("数据尚未保存，是否保存数据，按是保存返回，按否不保存，按取消停留在此界面"),
        QStringLiteral("保存提示"), false, true)) {
    // Yes closes only when saving succeeds; a failed save leaves the wizard open with the reason
    // shown.
    case PromptService::Answer::Yes:
        if (save())
            QDialog::done(QDialog::Accepted);
        break;
    case PromptService::Answer::No:
        QDialog::done(QDialog::Rejected);
        break;
    case PromptService::Answer::Cancel:
        break;
    }
}

// Esc and the window's close request go through the same question as 返回 instead of closing the
// dialog directly.
void TFormProjectTouch::reject() {
    btnBackClick();
}
