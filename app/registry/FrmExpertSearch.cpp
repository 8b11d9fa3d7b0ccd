/*
 * The expert search window: it adds a filter row under the query panel, and every change of the
 * query text runs a search with what the boxes hold. The filter of the shown result is kept in
 * searched_ for the editor and the message sender. The add, edit, delete and import windows open
 * modally. After each one the result is read again and the grid goes back near the row that was
 * current. F6 opens the designation window, and a double-click on the city box opens the city
 * picker.
 */
#include "FrmExpertSearch.h"

#include "ComboFill.h"
#include "ConfigIni.h"
#include "DMExpert.h"
#include "DMsys.h"
#include "FrmExpertEdit.h"
#include "FrmExpertInput.h"
#include "FrmExpertSearchSET.h"
#include "FrmSMS.h"
#include "FrmSMSSocket.h"
#include "FrmSearchCity.h"
#include "PromptService.h"
#include "Services.h"
#include "SmsNumbers.h"
#include "SpecialtyKeyBox.h"
#include "SqlListModel.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// The window lives on the stack, so it is destroyed as soon as exec() returns.
void TexpertSearchForm::run(QWidget* parent) {
    TexpertSearchForm window(parent);
    window.exec();
}

TexpertSearchForm::TexpertSearchForm(QWidget* parent) : TBaseSearchForm(parent) {
    setWindowTitle(QStringLiteral("专家查询"));
    setKeyPreview(true);
    setColumns(gridColumnsOf(ExpertQuery::columns()));

    btnAdd->setToolTip(QStringLiteral("添加专家"));
    btnEdit->setToolTip(QStringLiteral("修改选中专家"));
    btnDelete->setToolTip(QStringLiteral("删除选中的类别和子类别"));
    btnExport->setToolTip(QStringLiteral("直接导出到EXECL文件"));
    btnPrint->setVisible(false);
    // Both actions go just before the exit button, so exit stays last on the toolbar.
    btnImport = new QAction(QStringLiteral("导入专家"), tlbMain);
    btnSMS = new QAction(QStringLiteral("发送短信"), tlbMain);
    tlbMain->insertAction(btnExit, btnImport);
    tlbMain->insertAction(btnExit, btnSMS);
    // The bulk message from the search is not offered to the office.
    btnSMS->setVisible(false);

    edtQuery->setPlaceholderText(ExpertQuery::hint());
    edtQuery->setToolTip(ExpertQuery::hint());
    lblNote = new QLabel(ExpertQuery::note(), pnlTop);
    pnlTopLayout->addWidget(lblNote);

    auto* filters = new QWidget(this);
    auto* row = new QHBoxLayout(filters);
    row->setContentsMargins(10, 2, 10, 6);
    row->setSpacing(6);
    specialty = new SpecialtyKeyBox(QStringLiteral("参评专业:"), filters);
    cbbIndustry = new QComboBox(filters);
    cbbIndustry->setMinimumWidth(140);
    // The blank first item lets the industry be left unset, which is the state the box starts in.
    cbbIndustry->addItem(QString());
    FillComboFromSql(TDataModuleExpert::industriesQuery(), cbbIndustry, false);
    edtCity = new QLineEdit(filters);
    edtCity->setMaximumWidth(120);
    edtCity->setToolTip(SpecialtyKeyBox::hint());
    // Watched by eventFilter below, so that a double-click picks a city.
    edtCity->installEventFilter(this);
    btnCity = new QPushButton(QStringLiteral("..."), filters);
    btnCity->setAutoDefault(false);
    btnCity->setMaximumWidth(32);
    cbbClass = new QComboBox(filters);
    cbbClass->setEditable(true);
    cbbClass->addItems(ExpertQuery::classes());
    // Index -1 leaves the editable class box blank, so no class limits the first search.
    cbbClass->setCurrentIndex(-1);
    cbbClass->setMinimumWidth(100);
    row->addWidget(specialty);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("所属行业："), filters));
    row->addWidget(cbbIndustry);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("所在城市"), filters));
    row->addWidget(edtCity);
    row->addWidget(btnCity);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("专家类别："), filters));
    row->addWidget(cbbClass);
    row->addStretch(1);
    // The filter row goes directly under the query panel.
    bodyLayout()->insertWidget(bodyLayout()->indexOf(pnlTop) + 1, filters);

    // Every change of the text searches again; nothing is listed before.
    connect(edtQuery, &QLineEdit::textChanged, this, [this] { btnQueryClick(); });
    // A double-click anywhere in the grid edits the current expert, as the edit button does.
    connect(dbgrdh, &QTableView::doubleClicked, this, [this] { btnEditClick(); });
    connect(btnImport, &QAction::triggered, this, &TexpertSearchForm::btnImportClick);
    connect(btnSMS, &QAction::triggered, this, &TexpertSearchForm::btnSMSClick);
    connect(btnCity, &QPushButton::clicked, this, &TexpertSearchForm::btnCityClick);
}

// A snapshot of the five boxes, with the specialty as an optional key that is absent when its box
// is empty.
ExpertFilter TexpertSearchForm::filter() const {
    return {.text = edtQuery->text(),
            .specialtyKey = specialty->key(),
            .industry = cbbIndustry->currentText(),
            .city = edtCity->text(),
            .expertClass = cbbClass->currentText()};
}

void TexpertSearchForm::btnQueryClick() {
    // The filter is stored before the query opens, so the editor and the message sender use the
    // search the grid shows, not later edits of the boxes.
    searched_ = filter();
    if (openQuery(ExpertQuery::search(searched_)))
        selectRow(0);
}

// Does nothing while no search has been run, so adding from an empty window shows no result.
void TexpertSearchForm::refresh(int row) {
    if (!qry()->isOpen())
        return;
    qry()->reopen();
    // The row is clamped to the last one. For example, if row 5 was current and the result now has
    // 3 rows, row 2 is selected.
    selectRow(std::min(row, qry()->rowCount() - 1));
}

QString TexpertSearchForm::chosenExpert() {
    const int row = currentRow();
    // The number is empty when no result is open, when the result has no rows, when no row is
    // current, or when the expertID field is empty.
    const QString number = qry()->isOpen() && qry()->rowCount() > 0 && row >= 0
                               ? qry()->record(row).value("expertID").toString()
                               : QString();
    if (number.isEmpty())
        Services::prompt().info(noExpertChosen());
    return number;
}

// The block destroys the editor before the result is read again.
void TexpertSearchForm::btnAddClick() {
    {
        TExpertEditForm editor(this, 0);
        editor.btnAddClick();
        editor.exec();
    }
    refresh(currentRow());
}

void TexpertSearchForm::btnEditClick() {
    const QString number = chosenExpert();
    if (number.isEmpty())
        return;
    // The row is taken before the editor opens, because the editor can move through the searched
    // experts.
    const int row = currentRow();
    {
        TExpertEditForm editor(this, 1, ExpertQuery::condition(searched_), number);
        editor.exec();
    }
    refresh(row);
}

void TexpertSearchForm::btnDeleteClick() {
    const QString number = chosenExpert();
    if (number.isEmpty())
        return;
    // Only an explicit Yes deletes.
    if (Services::prompt().question(deleteQuestion(), QStringLiteral("确认删除"), true, false) !=
        PromptService::Answer::Yes)
        return;
    const int row = currentRow();
    QString error;
    // A failed delete shows the database's reason, and the grid is read again in either case.
    if (!TDataModuleExpert(SysDM->ADOCon()).deleteExpert(number, &error))
        Services::prompt().error(error);
    refresh(row);
}

void TexpertSearchForm::btnImportClick() {
    {
        TFormExpertInput window(this);
        window.exec();
    }
    refresh(currentRow());
}

void TexpertSearchForm::btnSMSClick() {
    QStringList numbers;
    QString error;
    // With no search open, the numbers stay empty and the message window opens without recipients.
    if (qry()->isOpen() && !SmsNumbers::ofFound(SysDM->ADOCon(), searched_, &numbers, &error)) {
        Services::prompt().error(error);
        return;
    }
    // An SMSType of "APP", which is also the default when the key is missing, uses the socket
    // window. Any other value uses the plain message window.
    const QString kind = ConfigIni::readString("COMSET", "SMSType", "APP");
    if (kind == "APP") {
        TFormSMSSocket window(this, numbers);
        window.exec();
        return;
    }
    TSMSForm window(this, numbers);
    window.exec();
}

void TexpertSearchForm::btnCityClick() {
    TSearchCityForm picker(this);
    picker.exec();
    // The city box is left unchanged when the picker closes without a choice.
    if (picker.chosen())
        edtCity->setText(picker.city());
}

void TexpertSearchForm::openDesignation() {
    TexpertSearchSETForm window(this);
    window.exec();
}

void TexpertSearchForm::keyPressEvent(QKeyEvent* event) {
    // F6 is consumed here, so the base window never sees it.
    if (event->key() == Qt::Key_F6) {
        openDesignation();
        event->accept();
        return;
    }
    TBaseSearchForm::keyPressEvent(event);
}

bool TexpertSearchForm::eventFilter(QObject* watched, QEvent* event) {
    // The double-click is swallowed, so the line edit does not also select a word.
    if (watched == edtCity && event->type() == QEvent::MouseButtonDblClick) {
        btnCityClick();
        return true;
    }
    return TBaseSearchForm::eventFilter(watched, event);
}
