/*
 * Dialog that sets which units and which single experts a project avoids. Each of its two tab
 * pages pairs a search grid on the left with the project's current avoidance list on the right.
 * Double-clicking a search row adds it through AvoidanceStore, and double-clicking a list row
 * removes it. The list is reopened afterwards so it shows what was stored. Only the two avoidance
 * lists are loaded when the dialog opens; the search grids stay empty until a search runs.
 */
#include "FrmProjectHb.h"

#include "AvoidanceStore.h"
#include "DMsys.h"
#include "GridLayout.h"
#include "PromptService.h"
#include "Services.h"
#include "SqlListModel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kNote = QStringLiteral("左侧列表双击，添加回避，右侧列表双击，删除回避 ");
// Caps the unit search box at 40 characters.
constexpr int kUnitNameLength = 40;

} // namespace

TFormProjectHb::TFormProjectHb(QWidget* parent, const QString& billID)
    : QDialog(parent), billID_(billID) {
    setWindowTitle(QStringLiteral("回避设置"));
    resize(900, 600);
    // All four list models run their queries on the same database connection.
    const QSqlDatabase db = SysDM->ADOCon();
    qryUnits_ = new SqlListModel(this, db);
    qryHbdw_ = new SqlListModel(this, db);
    qryExperts_ = new SqlListModel(this, db);
    qryHbExpert_ = new SqlListModel(this, db);

    auto* body = new QVBoxLayout(this);
    pgcMain = new QTabWidget(this);
    body->addWidget(pgcMain, 1);

    // Units.
    auto* unitPage = new QWidget(pgcMain);
    auto* unitLayout = new QVBoxLayout(unitPage);
    auto* unitQuery = new QHBoxLayout;
    edtUnitName = new QLineEdit(unitPage);
    edtUnitName->setMaxLength(kUnitNameLength);
    btnFindUnit = new QPushButton(QStringLiteral("查找"), unitPage);
    unitQuery->addWidget(new QLabel(QStringLiteral("单位名称:"), unitPage));
    unitQuery->addWidget(edtUnitName, 1);
    unitQuery->addWidget(btnFindUnit);
    unitQuery->addWidget(new QLabel(kNote, unitPage));
    unitLayout->addLayout(unitQuery);
    auto* unitGrids = new QHBoxLayout;
    // Only the search grids can be sorted; the avoidance lists keep their query order.
    dbgrdhUnits = addGrid(unitPage, qryUnits_, {{"UnitName", QStringLiteral("单位名称")}}, true);
    dbgrdhHbdw = addGrid(unitPage, qryHbdw_, {{"bidderName", QStringLiteral("单位名称")}}, false);
    unitGrids->addWidget(dbgrdhUnits);
    unitGrids->addWidget(dbgrdhHbdw);
    unitLayout->addLayout(unitGrids, 1);
    pgcMain->addTab(unitPage, QStringLiteral("回避单位设置"));

    // Single experts.
    auto* expertPage = new QWidget(pgcMain);
    auto* expertLayout = new QVBoxLayout(expertPage);
    auto* expertQuery = new QHBoxLayout;
    edtExpertName = new QLineEdit(expertPage);
    edtEmployer = new QLineEdit(expertPage);
    btnFindExpert = new QPushButton(QStringLiteral("查找"), expertPage);
    expertQuery->addWidget(new QLabel(QStringLiteral("专家姓名:"), expertPage));
    expertQuery->addWidget(edtExpertName, 1);
    expertQuery->addWidget(new QLabel(QStringLiteral("工作单位:"), expertPage));
    expertQuery->addWidget(edtEmployer, 1);
    expertQuery->addWidget(btnFindExpert);
    expertQuery->addWidget(new QLabel(kNote, expertPage));
    expertLayout->addLayout(expertQuery);
    auto* expertGrids = new QHBoxLayout;
    dbgrdhExperts = addGrid(expertPage, qryExperts_,
                            {{"expertID", QStringLiteral("专家编号")},
                             {"expertName", QStringLiteral("专家姓名")},
                             {"Employer", QStringLiteral("工作单位")}},
                            true);
    dbgrdhHbExpert =
        addGrid(expertPage, qryHbExpert_, {{"expertName", QStringLiteral("专家姓名")}}, false);
    // The search grid takes two parts of the width and the avoidance list one.
    expertGrids->addWidget(dbgrdhExperts, 2);
    expertGrids->addWidget(dbgrdhHbExpert, 1);
    expertLayout->addLayout(expertGrids, 1);
    pgcMain->addTab(expertPage, QStringLiteral("回避个人设置"));

    btnExit = new QPushButton(QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnExit);
    body->addLayout(buttons);
    // With auto-default off, Enter in a search box only runs the search; it does not also press a
    // button such as Exit, which would accept the dialog.
    for (QPushButton* b : {btnFindUnit, btnFindExpert, btnExit})
        b->setAutoDefault(false);

    connect(btnFindUnit, &QPushButton::clicked, this, &TFormProjectHb::btnFindUnitClick);
    connect(edtUnitName, &QLineEdit::returnPressed, this, &TFormProjectHb::btnFindUnitClick);
    connect(btnFindExpert, &QPushButton::clicked, this, &TFormProjectHb::btnFindExpertClick);
    connect(edtExpertName, &QLineEdit::returnPressed, this, &TFormProjectHb::btnFindExpertClick);
    connect(edtEmployer, &QLineEdit::returnPressed, this, &TFormProjectHb::btnFindExpertClick);
    connect(dbgrdhUnits, &QTableView::doubleClicked, this, &TFormProjectHb::addAvoidedUnit);
    connect(dbgrdhHbdw, &QTableView::doubleClicked, this, &TFormProjectHb::removeAvoidedUnit);
    connect(dbgrdhExperts, &QTableView::doubleClicked, this, &TFormProjectHb::addAvoidedExpert);
    connect(dbgrdhHbExpert, &QTableView::doubleClicked, this, &TFormProjectHb::removeAvoidedExpert);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);

    // A failure to open either list is reported, but the dialog still opens.
    openList(qryHbdw_, AvoidanceStore::avoidedUnits(billID_));
    openList(qryHbExpert_, AvoidanceStore::avoidedExperts(billID_));
}

QTableView* TFormProjectHb::addGrid(QWidget* page, SqlListModel* model, const GridColumns& columns,
                                    bool sortable) {
    auto* grid = new QTableView(page);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    if (sortable) {
        // A sort indicator of -1 marks no column at first, so rows keep the query's order until a
        // header is clicked.
        grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        grid->setSortingEnabled(true);
    }
    // Columns and widths are set again on every reset, because each query gives a new record; the
    // lambda captures the column list by value so it stays valid after this call.
    connect(model, &QAbstractItemModel::modelReset, grid, [grid, model, columns] {
        // Again after every new result.
        GridLayout::showColumns(grid, model, model->record(), columns);
        GridLayout::sizeToContents(grid);
    });
    return grid;
}

// Reports the open error to the user and returns false so the caller can stop.
bool TFormProjectHb::openList(SqlListModel* model, const BoundSql& query) {
    QString error;
    if (model->open(query, &error))
        return true;
    Services::prompt().error(error);
    return false;
}

void TFormProjectHb::say(const QString& text) {
    Services::prompt().info(text, QCoreApplication::applicationName());
}

int TFormProjectHb::selectedRow(QTableView* grid) {
    const QModelIndex current = grid->currentIndex();
    // A current index past the model's last row counts as no selection. The user is told, and -1
    // is returned.
    if (!current.isValid() || current.row() >= grid->model()->rowCount()) {
        say(kNoRow);
        return -1;
    }
    return current.row();
}

void TFormProjectHb::btnFindUnitClick() {
    const QString text = edtUnitName->text();
    if (!openList(qryUnits_, AvoidanceStore::unitSearch(text)))
        return;
    // An empty box lists the whole register: there is nothing to add then.
    if (qryUnits_->rowCount() > 0 || text.isEmpty())
        return;
    if (Services::prompt().question(kAddUnitQuestion, QStringLiteral("提示"), true, false) !=
        PromptService::Answer::Yes)
        return;
    QString error;
    if (!AvoidanceStore(SysDM->ADOCon()).addUnitToRegister(text, &error)) {
        Services::prompt().error(error);
        return;
    }
    // Searches again after adding, so the new unit appears and can be double-clicked.
    openList(qryUnits_, AvoidanceStore::unitSearch(text));
}

void TFormProjectHb::btnFindExpertClick() {
    openList(qryExperts_, AvoidanceStore::expertSearch(edtExpertName->text(), edtEmployer->text()));
}

void TFormProjectHb::addAvoidedUnit() {
    const int row = selectedRow(dbgrdhUnits);
    if (row < 0)
        return;
    const QString name = qryUnits_->record(row).value("UnitName").toString();
    QString error;
    const AvoidanceStore::Result result =
        AvoidanceStore(SysDM->ADOCon()).addUnit(billID_, name, &error);
    // Failed shows the store's error. Any other result except Done shows its refusal text. Only on
    // Done is the avoidance list reopened.
    if (result == AvoidanceStore::Result::Failed)
        Services::prompt().error(error);
    else if (result != AvoidanceStore::Result::Done)
        say(AvoidanceStore::refusalText(result));
    else
        qryHbdw_->reopen();
}

void TFormProjectHb::removeAvoidedUnit() {
    const int row = selectedRow(dbgrdhHbdw);
    if (row < 0)
        return;
    QString error;
    if (!AvoidanceStore(SysDM->ADOCon())
             .removeUnit(billID_, qryHbdw_->record(row).value("bidderName").toString(), &error))
        Services::prompt().error(error);
    // The list is reopened even after a failed removal, so it matches the stored rows.
    qryHbdw_->reopen();
}

void TFormProjectHb::addAvoidedExpert() {
    const int row = selectedRow(dbgrdhExperts);
    if (row < 0)
        return;
    const QSqlRecord expert = qryExperts_->record(row);
    QString error;
    const AvoidanceStore::Result result =
        AvoidanceStore(SysDM->ADOCon())
            .addExpert(billID_, expert.value("expertID").toString(),
                       expert.value("expertName").toString(), &error);
    if (result == AvoidanceStore::Result::Failed)
        Services::prompt().error(error);
    else if (result != AvoidanceStore::Result::Done)
        say(AvoidanceStore::refusalText(result));
    else
        qryHbExpert_->reopen();
}

void TFormProjectHb::removeAvoidedExpert() {
    const int row = selectedRow(dbgrdhHbExpert);
    if (row < 0)
        return;
    QString error;
    // Removal goes by the expertID of the selected avoidance row, not by the shown name.
    if (!AvoidanceStore(SysDM->ADOCon())
             .removeExpert(billID_, qryHbExpert_->record(row).value("expertID").toString(), &error))
        Services::prompt().error(error);
    qryHbExpert_->reopen();
}
