/*
 * Edits a project's city, gap days and same-employer limit through DrawConditions. The constructor
 * builds the fields and calls fill to read the stored values into them. 选择 takes a city from the
 * city picker. 确定修改 passes the raw texts and the spin value to DrawConditions::write, and its
 * result decides whether the dialog closes, shows the database error or shows a refusal text.
 */
#include "FrmModifyProject.h"

#include "DMsys.h"
#include "DrawConditions.h"
#include "FrmSearchCity.h"
#include "PromptService.h"
#include "Services.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

TFormModifyProject::TFormModifyProject(QWidget* parent, const QString& billID)
    : QDialog(parent), billID_(billID) {
    setWindowTitle(QStringLiteral("抽取条件修改"));
    resize(460, 220);

    auto* body = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    body->addLayout(grid);

    edtCity = new QLineEdit(this);
    edtCity->setReadOnly(true);
    btnSelectCity = new QPushButton(QStringLiteral("选择"), this);
    btnSelectCity->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("所在城市"), this), 0, 0);
    grid->addWidget(edtCity, 0, 1);
    grid->addWidget(btnSelectCity, 0, 2);

    edtGapDay = new QLineEdit(this);
    edtGapDay->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    grid->addWidget(new QLabel(QStringLiteral("屏蔽掉最近:"), this), 1, 0);
    grid->addWidget(edtGapDay, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("天内已被抽中的专家"), this), 1, 2);

    spnNum3 = new QSpinBox(this);
    // The spin box cannot exceed kMaxSameEmployer, so write never receives a larger limit.
    spnNum3->setRange(0, DrawConditions::kMaxSameEmployer);
    grid->addWidget(new QLabel(QStringLiteral("同单位最多抽："), this), 2, 0);
    grid->addWidget(spnNum3, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("个(0为不限制)"), this), 2, 2);

    btnModify = new QPushButton(QStringLiteral("确定修改"), this);
    btnCancel = new QPushButton(QStringLiteral("取消修改"), this);
    btnModify->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnModify);
    buttons->addWidget(btnCancel);
    body->addStretch(1);
    body->addLayout(buttons);

    connect(btnSelectCity, &QPushButton::clicked, this, &TFormModifyProject::btnSelectCityClick);
    connect(btnModify, &QPushButton::clicked, this, &TFormModifyProject::btnModifyClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Called last because fill writes into the widgets built above.
    fill();
}

void TFormModifyProject::fill() {
    DrawConditionValues values;
    bool found = false;
    QString error;
    // A read error leaves the fields at their starting state: empty city and days, and a limit of
    // 0.
    if (!DrawConditions(SysDM->ADOCon()).read(billID_, &values, &found, &error)) {
        Services::prompt().error(error);
        return;
    }
    if (!found)
        return; // 确定修改 names the unknown project
    edtCity->setText(values.city);
    edtGapDay->setText(QString::number(values.gapDay));
    spnNum3->setValue(values.num3);
}

void TFormModifyProject::btnSelectCityClick() {
    TSearchCityForm picker(this);
    picker.exec();
    // If the picker reports no choice, the city already shown stays.
    if (picker.chosen())
        edtCity->setText(picker.city());
}

void TFormModifyProject::btnModifyClick() {
    QString error;
    const DrawConditions::Result result =
        DrawConditions(SysDM->ADOCon())
            .write(billID_, edtCity->text(), edtGapDay->text(), spnNum3->value(), &error);
    switch (result) {
    case DrawConditions::Result::Saved:
        accept();
        return;
    case DrawConditions::Result::Failed:
        Services::prompt().error(error);
        return;
    // Only this refusal moves the focus, to the day box; the other refusals just show their text.
    case DrawConditions::Result::DayCountNotANumber:
        Services::prompt().info(DrawConditions::refusalText(result));
        edtGapDay->setFocus();
        return;
    default:
        Services::prompt().info(DrawConditions::refusalText(result));
        return;
    }
}
