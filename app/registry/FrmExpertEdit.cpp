/*
 * Edits expert records in a four-tab form over a BoundTableModel of the expert table, whose rows
 * depend on the mode: 0 the experts added in this window, 1 a search condition, 2 a single expert
 * number. Widgets are mapped to fields of the RecordEditor, which is given validate and derive as
 * hooks and emits posted after a save, when storePhoto writes any newly loaded photograph on its
 * own, since the PIC column is left out of the model. Each change of current row runs
 * reloadDetails, which refills the links and projects lists and the photograph for that expert's
 * number. The link buttons act through TDataModuleExpert directly and need the expert saved first,
 * because the number is only assigned in derive.
 */
#include "FrmExpertEdit.h"

#include "BoundTableModel.h"
#include "ComboFill.h"
#include "DMsys.h"
#include "EditNavigator.h"
#include "ExpertPhoto.h"
#include "FrmPrint.h"
#include "FrmSearchCity.h"
#include "FrmSearchUnit.h"
#include "FrmSelect.h"
#include "PhotoBox.h"
#include "PinyinInitials.h"
#include "PromptService.h"
#include "RecordEditor.h"
#include "Services.h"
#include "SqlListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Mode 0 filters by the experts added so far (none when the window opens), mode 1 by the caller's
// condition, and any other mode by the single number. A failed select is reported, but the model
// is still returned and the form opens on whatever it holds.
BoundTableModel* recordSet(int mode, const BoundSql& condition, const QString& number) {
    auto* model = new BoundTableModel(nullptr, SysDM->ADOCon());
    model->setTable("expert");
    // The photographs are read one at a time, for the expert shown.
    model->setExcludedFields({"PIC"});
    if (mode == 0)
        model->setBoundFilter(TDataModuleExpert::addedExpertsCondition({}));
    else if (mode == 1)
        model->setBoundFilter(condition);
    else
        model->setBoundFilter(TDataModuleExpert::oneExpertCondition(number));
    if (!model->select())
        Services::prompt().error(model->lastError().text());
    return model;
}

// Read-only, single-row-selection grid used for both the links list and the projects list.
QTableView* listGrid(QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Messages shared by the save checks and the link buttons.
const QString kSaveTitle = QStringLiteral("保存提示");
const QString kSaveFirst = QStringLiteral("请先保存专家数据然后再添加评标专业");
const QString kDuplicateLink = QStringLiteral("已经存在相同的评标专业");

} // namespace

TExpertEditForm::TExpertEditForm(QWidget* parent, int mode, const BoundSql& condition,
                                 const QString& number)
    : TBaseEditForm(parent, recordSet(mode, condition, number)), mode_(mode),
      experts_(SysDM->ADOCon()) {
    setWindowTitle(QStringLiteral("专家资料编辑"));
    // This window neither adds nor deletes records through the base buttons.
    btnAdd->setVisible(false);
    btnDelete->setVisible(false);
    resize(900, 640);

    // Plain query models owned by the form and reopened for each expert by reloadDetails.
    links_ = new SqlListModel(this, SysDM->ADOCon());
    projects_ = new SqlListModel(this, SysDM->ADOCon());

    pgcMain = new QTabWidget(this);
    bodyLayout()->addWidget(pgcMain, 1);
    buildBasePage();
    buildEvaluationPage();
    buildResumePage();
    buildProjectsPage();
    pgcMain->setCurrentWidget(tsBase);

    // expertID is the field the editor treats as the record's key.
    editor()->setKeyField("expertID");
    editor()->setValidate([this] { return validate(); });
    editor()->setDerive([this](int row) { return derive(row); });
    // Keeps the links, projects and photograph in step with the record shown.
    connect(editor(), &RecordEditor::currentChanged, this, [this] { reloadDetails(); });
    // The photograph is written only after the record itself has posted.
    connect(editor(), &RecordEditor::posted, this, [this] { storePhoto(); });
    // A new expert takes part in the draws and is not designated.
    connect(qry(), &QSqlTableModel::primeInsert, this, [](int, QSqlRecord& record) {
        record.setValue("enabled", true);
        record.setValue("ischeck", 0);
    });

    // When a number is given, its row is found; a negative result is clamped to 0, so an unknown
    // number shows the first row. An empty record set has no current row (-1).
    int start = 0;
    if (!number.isEmpty())
        start = std::max(0, qry()->findRow("expertID", number));
    editor()->setCurrentRow(qry()->rowCount() > 0 ? start : -1);
    // Loads the lists and photograph for the starting row, or clears them when there is none.
    reloadDetails();
}

void TExpertEditForm::buildBasePage() {
    tsBase = new QWidget;
    pgcMain->addTab(tsBase, QStringLiteral("专家基本资料"));
    auto* grid = new QGridLayout(tsBase);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    // Creates a line edit on the base page, maps it to the field and adds it to the navigator.
    auto line = [this](const QString& field) {
        auto* box = new QLineEdit(tsBase);
        editor()->mapField(box, field);
        navigator()->addBox(box);
        return box;
    };
    // Each logical column takes two grid columns: the caption at column*2 and the box at
    // column*2+1. Logical column 1 therefore uses grid columns 2 and 3, and the address, with span
    // 3, stretches across grid columns 1 to 3.
    auto place = [grid, this](int row, int column, const QString& caption, QWidget* box,
                              int span = 1) {
        grid->addWidget(new QLabel(caption, tsBase), row, column * 2);
        grid->addWidget(box, row, column * 2 + 1, 1, span);
    };

    edtExpertName = line("expertName");
    edtBirthday = new QDateEdit(tsBase);
    edtBirthday->setDisplayFormat("yyyy-MM-dd");
    edtBirthday->setCalendarPopup(true);
    // QDateEdit shows its special value text at the minimum date, so 1900-01-01 appears as a blank
    // birthday.
    edtBirthday->setMinimumDate(QDate(1900, 1, 1));
    edtBirthday->setSpecialValueText(QStringLiteral(" "));
    editor()->mapField(edtBirthday, "birthday");
    cbbSex = new QComboBox(tsBase);
    cbbSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    editor()->mapField(cbbSex, "sex");
    edtIDcard = line("IDcard");
    cbbXL = new QComboBox(tsBase);
    cbbXL->addItems({QStringLiteral("本科"), QStringLiteral("大专"), QStringLiteral("研究生"),
                     QStringLiteral("高中及以下")});
    editor()->mapField(cbbXL, "xl");
    edtEmployer = line("employer");
    btnSelectUnit = new QPushButton(QStringLiteral("选择工作单位"), tsBase);
    edtSchool = line("school");
    edtTel = line("tel");
    edtMobile = line("mobile");
    edtTel2 = line("tel2");
    cbbTitle = new QComboBox(tsBase);
    cbbTitle->setEditable(true);
    // Editable, so a title missing from the list can still be typed in.
    FillComboFromSql(TDataModuleExpert::titlesQuery(), cbbTitle, true);
    editor()->mapField(cbbTitle, "title");
    edtDuty = line("duty");
    edtEmail = line("Email");
    edtAddress = line("address");
    chkEnabled = new QCheckBox(QStringLiteral("专家生效/失效(生效则参与抽取)"), tsBase);
    editor()->mapField(chkEnabled, "enabled");

    place(0, 0, QStringLiteral("姓    名："), edtExpertName);
    place(0, 1, QStringLiteral("性  别："), cbbSex);
    place(1, 0, QStringLiteral("出生日期："), edtBirthday);
    place(1, 1, QStringLiteral("学    历："), cbbXL);
    place(2, 0, QStringLiteral("证件号码："), edtIDcard);
    place(2, 1, QStringLiteral("专家职称："), cbbTitle);
    place(3, 0, QStringLiteral("工作单位："), edtEmployer);
    // The unit button sits in the second logical column, beside the employer box.
    grid->addWidget(btnSelectUnit, 3, 2, 1, 2, Qt::AlignLeft);
    place(4, 0, QStringLiteral("毕业院校："), edtSchool);
    place(4, 1, QStringLiteral("专家职务："), edtDuty);
    place(5, 0, QStringLiteral("移动电话："), edtMobile);
    place(5, 1, QStringLiteral("住宅电话："), edtTel);
    place(6, 0, QStringLiteral("单位电话："), edtTel2);
    place(6, 1, QStringLiteral("电子邮件："), edtEmail);
    place(7, 0, QStringLiteral("家庭住址："), edtAddress, 3);
    grid->addWidget(chkEnabled, 8, 1, 1, 3);

    imgPhoto = new PhotoBox(tsBase);
    btnLoadPhoto = new QPushButton(QStringLiteral("载入专家照片"), tsBase);
    // The photograph takes grid column 4 over rows 0 to 6, with its load button below it in row 7.
    grid->addWidget(imgPhoto, 0, 4, 7, 1);
    grid->addWidget(btnLoadPhoto, 7, 4);
    // Only the box columns 1 and 3 grow with the window.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(9, 1);

    connect(btnSelectUnit, &QPushButton::clicked, this, &TExpertEditForm::btnSelectUnitClick);
    connect(btnLoadPhoto, &QPushButton::clicked, this, &TExpertEditForm::btnLoadPhotoClick);
}

void TExpertEditForm::buildEvaluationPage() {
    tsEvaluation = new QWidget;
    pgcMain->addTab(tsEvaluation, QStringLiteral("专家评标资料"));
    auto* grid = new QGridLayout(tsEvaluation);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    auto line = [this](const QString& field) {
        auto* box = new QLineEdit(tsEvaluation);
        editor()->mapField(box, field);
        navigator()->addBox(box);
        return box;
    };
    cbbSpecialty = new QComboBox(tsEvaluation);
    cbbSpecialty->setEditable(true);
    // Editable so a new industry can be typed; derive adds a typed industry to the catalogue on
    // save.
    FillComboFromSql(TDataModuleExpert::industriesQuery(), cbbSpecialty, true);
    editor()->mapField(cbbSpecialty, "specialty");
    cbbSpecialtyClass = new QComboBox(tsEvaluation);
    cbbSpecialtyClass->addItems(
        {QStringLiteral("技术类"), QStringLiteral("经济类"), QStringLiteral("造价类")});
    editor()->mapField(cbbSpecialtyClass, "specialtyClass");
    edtYear = line("year");
    grid->addWidget(new QLabel(QStringLiteral("所属行业："), tsEvaluation), 0, 0);
    grid->addWidget(cbbSpecialty, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("从事专业类别："), tsEvaluation), 0, 2);
    grid->addWidget(cbbSpecialtyClass, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("从事专业年限："), tsEvaluation), 1, 0);
    grid->addWidget(edtYear, 1, 1);
    const QString names[3] = {QStringLiteral("执业资格一"), QStringLiteral("执业资格二"),
                              QStringLiteral("执业资格三")};
    // Maps fields certified1..3 and certified1NO..3NO; for example i = 0 gives certified1 and
    // certified1NO on grid row 2.
    for (int i = 0; i < 3; ++i) {
        edtCertified[i] = line(QStringLiteral("certified%1").arg(i + 1));
        edtCertifiedNO[i] = line(QStringLiteral("certified%1NO").arg(i + 1));
        grid->addWidget(new QLabel(names[i] + QStringLiteral("："), tsEvaluation), 2 + i, 0);
        grid->addWidget(edtCertified[i], 2 + i, 1);
        grid->addWidget(new QLabel(QStringLiteral("证件号码："), tsEvaluation), 2 + i, 2);
        grid->addWidget(edtCertifiedNO[i], 2 + i, 3);
    }
    edtCity = line("City");
    btnSelectCity = new QPushButton(QStringLiteral("选择所在城市"), tsEvaluation);
    grid->addWidget(new QLabel(QStringLiteral("所在城市："), tsEvaluation), 5, 0);
    grid->addWidget(edtCity, 5, 1);
    grid->addWidget(btnSelectCity, 5, 2, 1, 2, Qt::AlignLeft);
    lblNote =
        new QLabel(QStringLiteral("如经济类、造价类专家设置了参评专业，将同时具备技术类专家身份,"
                                  "但不参与技术类自动补抽"),
                   tsEvaluation);
    lblNote->setWordWrap(true);
    lblNote->setStyleSheet("color: #a04000;");
    grid->addWidget(lblNote, 6, 0, 1, 4);

    // Column 1 of this list is hidden in reloadDetails; its tid value is read by the edit and
    // delete buttons.
    dbgrdhLinks = listGrid(tsEvaluation);
    dbgrdhLinks->setModel(links_);
    grid->addWidget(dbgrdhLinks, 7, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    btnAddLink = new QPushButton(QStringLiteral("添加参评专业"), tsEvaluation);
    btnEditLink = new QPushButton(QStringLiteral("修改参评专业"), tsEvaluation);
    btnDeleteLink = new QPushButton(QStringLiteral("删除参评专业"), tsEvaluation);
    buttons->addWidget(btnAddLink);
    buttons->addWidget(btnEditLink);
    buttons->addWidget(btnDeleteLink);
    buttons->addStretch(1);
    grid->addLayout(buttons, 8, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(7, 1);

    connect(btnSelectCity, &QPushButton::clicked, this, &TExpertEditForm::btnSelectCityClick);
    connect(btnAddLink, &QPushButton::clicked, this, &TExpertEditForm::btnAddLinkClick);
    connect(btnEditLink, &QPushButton::clicked, this, &TExpertEditForm::btnEditLinkClick);
    connect(btnDeleteLink, &QPushButton::clicked, this, &TExpertEditForm::btnDeleteLinkClick);
}

void TExpertEditForm::buildResumePage() {
    tsResume = new QWidget;
    pgcMain->addTab(tsResume, QStringLiteral("专家简历"));
    auto* layout = new QVBoxLayout(tsResume);
    mmoJL = new QPlainTextEdit(tsResume);
    editor()->mapField(mmoJL, "JL");
    layout->addWidget(mmoJL);
}

void TExpertEditForm::buildProjectsPage() {
    tsProjects = new QWidget;
    pgcMain->addTab(tsProjects, QStringLiteral("专家参与项目"));
    auto* layout = new QVBoxLayout(tsProjects);
    dbgrdhProjects = listGrid(tsProjects);
    dbgrdhProjects->setModel(projects_);
    layout->addWidget(dbgrdhProjects);
}

QString TExpertEditForm::currentNumber() const {
    const int row = editor()->currentRow();
    // A new record also yields an empty number until derive assigns one during its save.
    return row < 0 ? QString() : qry()->record(row).value("expertID").toString();
}

void TExpertEditForm::reloadDetails() {
    const QString number = currentNumber();
    QString error;
    // With an empty number both queries still run, so the lists come up empty. If the links query
    // fails, the projects query is not tried.
    if (!links_->open(TDataModuleExpert::linksQuery(number), &error) ||
        !projects_->open(TDataModuleExpert::projectsQuery(number), &error)) {
        Services::prompt().error(error);
        return;
    }
    // A photograph loaded but not yet stored is kept on screen instead of being replaced by the
    // stored one.
    if (!photoPending_) {
        QByteArray bytes;
        // With no number the bytes stay empty and the photo box is cleared.
        if (!number.isEmpty() && !experts_.photo(number, &bytes, &error))
            Services::prompt().error(error);
        imgPhoto->setImageBytes(bytes);
    }
    // Header captions and the hidden column are set again after every reopen.
    links_->setHeaderData(0, Qt::Horizontal, QStringLiteral("参评专业"));
    dbgrdhLinks->setColumnHidden(1, true);
    const QString titles[4] = {QStringLiteral("项目编号"), QStringLiteral("项目名称"),
                               QStringLiteral("项目单位"), QStringLiteral("项目日期")};
    for (int c = 0; c < 4; ++c)
        projects_->setHeaderData(c, Qt::Horizontal, titles[c]);
    dbgrdhProjects->resizeColumnsToContents();
}

// Reports a failed check, switches to the tab holding the offending box and focuses that box.
void TExpertEditForm::stop(const QString& message, QWidget* page, QWidget* box) {
    Services::prompt().error(message, kSaveTitle);
    pgcMain->setCurrentWidget(page);
    box->setFocus();
}

// Required fields, checked in order: name and mobile on the base tab, then industry and specialty
// class on the evaluation tab. The first empty one stops the save.
bool TExpertEditForm::validate() {
    if (edtExpertName->text().trimmed().isEmpty()) {
        stop(QStringLiteral("专家姓名不能为空，请重新输入！"), tsBase, edtExpertName);
        return false;
    }
    if (edtMobile->text().trimmed().isEmpty()) {
        stop(QStringLiteral("专家移动电话不能为空，请重新输入！"), tsBase, edtMobile);
        return false;
    }
    if (cbbSpecialty->currentText().trimmed().isEmpty()) {
        stop(QStringLiteral("专家所属行业不能为空，请重新输入！"), tsEvaluation, cbbSpecialty);
        return false;
    }
    if (cbbSpecialtyClass->currentText().trimmed().isEmpty()) {
        stop(QStringLiteral("专家从事专业类别不能为空，请重新输入！"), tsEvaluation,
             cbbSpecialtyClass);
        return false;
    }
    return true;
}

bool TExpertEditForm::derive(int row) {
    BoundTableModel* model = qry();
    // Writes through the model's setData at the row being saved, not through the widgets.
    auto set = [model, row](const QString& field, const QVariant& value) {
        return model->setData(model->index(row, model->fieldIndex(field)), value);
    };
    // A newly typed industry joins the catalogue; the expert is saved even
    // when that fails.
    experts_.EnsureSpecialty(cbbSpecialty->currentText());
    // Only a row without a number is new; its number is taken at save time, and an empty result
    // aborts the save with the error.
    if (model->record(row).value("expertID").toString().isEmpty()) {
        QString error;
        const QString number = experts_.NextExpertNumber(&error);
        if (number.isEmpty()) {
            Services::prompt().error(RecordEditor::saveFailedText(error));
            return false;
        }
        set("expertID", number);
        // The register opened for adding holds what was added in it.
        if (mode_ == 0) {
            added_ << number;
            // The filter is widened to include the new number so the model keeps showing every
            // expert added in this window.
            model->setBoundFilter(TDataModuleExpert::addedExpertsCondition(added_));
        }
    }
    set("PY", PinyinInitials(edtExpertName->text()));
    // Only a photograph chosen here renames it: an expert saved without a
    // new photograph keeps the name of the one it has.
    if (photoPending_)
        set("PicName", photoName_);
    return true;
}

// On failure the record goes back into edit mode with photoPending_ still set, so the next save
// tries the photograph again.
void TExpertEditForm::storePhoto() {
    if (!photoPending_)
        return;
    QString error;
    if (!experts_.setPhoto(currentNumber(), imgPhoto->imageBytes(), &error)) {
        // Kept for the next save.
        Services::prompt().error(QStringLiteral("照片保存失败：") + error);
        editor()->edit();
        return;
    }
    photoPending_ = false;
    photoName_.clear();
}

// The pending photograph is dropped before the base cancel, so reloadDetails then shows the stored
// one.
void TExpertEditForm::btnCancelClick() {
    photoPending_ = false;
    photoName_.clear();
    TBaseEditForm::btnCancelClick();
    reloadDetails();
}

void TExpertEditForm::btnSaveClick() {
    // The industry list is refilled only after a successful post. The typed text is kept and put
    // back, because refilling the combo changes its text.
    if (editor()->post()) {
        // The catalogue may have a new industry.
        const QString current = cbbSpecialty->currentText();
        FillComboFromSql(TDataModuleExpert::industriesQuery(), cbbSpecialty, true);
        cbbSpecialty->setEditText(current);
    }
}

void TExpertEditForm::btnPrintClick() {
    const QString number = currentNumber();
    // Printing needs a stored number, so a record not yet saved cannot be printed.
    if (number.isEmpty()) {
        Services::prompt().info(QStringLiteral("请先保存专家数据然后再打印"));
        return;
    }
    TPrintFrm(this).run(number);
}

void TExpertEditForm::btnLoadPhotoClick() {
    // Without a current record there is nothing to attach the photograph to.
    if (editor()->currentRow() < 0)
        return;
    const QString path =
        Services::prompt().openFileName(QStringLiteral("载入专家照片"), ExpertPhoto::fileFilter());
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QString error;
    if (!ExpertPhoto::load(path, &bytes, &error)) {
        Services::prompt().error(error);
        return;
    }
    // The record is put into edit mode first. The pending flag then makes derive set PicName and
    // storePhoto write the bytes after the post.
    editor()->edit();
    imgPhoto->setImageBytes(bytes);
    photoName_ = QFileInfo(path).fileName();
    photoPending_ = true;
}

void TExpertEditForm::btnSelectUnitClick() {
    TSearchUnitForm picker(this);
    picker.exec();
    if (picker.chosen())
        takeChoice(edtEmployer, picker.unitName());
}

void TExpertEditForm::btnSelectCityClick() {
    TSearchCityForm picker(this);
    picker.exec();
    if (picker.chosen())
        takeChoice(edtCity, picker.city());
}

void TExpertEditForm::takeChoice(QLineEdit* box, const QString& choice) {
    // The picker speaks for the user: the record is being edited.
    if (!editor()->edit())
        return;
    box->setText(choice);
}

QString TExpertEditForm::numberForLinks() {
    const QString number = currentNumber();
    // An empty number means the expert is unsaved; the user is told to save first and the caller
    // stops.
    if (number.isEmpty())
        Services::prompt().info(kSaveFirst);
    return number;
}

int TExpertEditForm::pickSpecialty() {
    TSelectForm picker(this);
    picker.exec();
    // key() is dereferenced only when the picker reports a choice; otherwise -1 is returned.
    return picker.chosen() ? *picker.key() : -1;
}

void TExpertEditForm::showLinkResult(TDataModuleExpert::LinkResult result, const QString& error) {
    // A duplicate is shown as information and a failure as an error; a success is silent. The
    // lists are reloaded in every case.
    if (result == TDataModuleExpert::LinkResult::Duplicate)
        Services::prompt().info(kDuplicateLink);
    else if (result == TDataModuleExpert::LinkResult::Failed)
        Services::prompt().error(error);
    reloadDetails();
}

void TExpertEditForm::btnAddLinkClick() {
    const QString number = numberForLinks();
    if (number.isEmpty())
        return;
    const int tid = pickSpecialty();
    if (tid < 0)
        return;
    QString error;
    showLinkResult(experts_.addLink(number, tid, &error), error);
}

void TExpertEditForm::btnEditLinkClick() {
    const QString number = numberForLinks();
    // There must be a saved expert and at least one link.
    if (number.isEmpty() || links_->rowCount() == 0)
        return;
    // With no selected index the row is -1 and is clamped to 0, so the first link is used.
    const int row = std::max(0, dbgrdhLinks->currentIndex().row());
    // The old tid is read before the picker opens, so it identifies the link being replaced.
    const int oldTid = links_->record(row).value("tid").toInt();
    const int tid = pickSpecialty();
    if (tid < 0)
        return;
    QString error;
    showLinkResult(experts_.changeLink(number, oldTid, tid, &error), error);
}

void TExpertEditForm::btnDeleteLinkClick() {
    const QString number = numberForLinks();
    if (number.isEmpty() || links_->rowCount() == 0)
        return;
    // Same row choice as editing: the selected link, or the first one.
    const int row = std::max(0, dbgrdhLinks->currentIndex().row());
    QString error;
    if (!experts_.deleteLink(number, links_->record(row).value("tid").toInt(), &error))
        Services::prompt().error(error);
    // Reloaded even after a failure, so the list shows what is stored.
    reloadDetails();
}
