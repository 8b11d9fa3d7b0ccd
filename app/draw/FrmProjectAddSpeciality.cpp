/*
 * Manages a project's specialty demands through DemandStore. Rows are listed in a four-column grid
 * where only the head-count cell can be edited. Additions and deletions go straight to the store
 * and reload the grid. A head-count edit is not saved at once: itemChanged marks its row as
 * pending, and postPendingEdit writes it when the current row moves away or on add, delete, exit
 * or close. The loading_ and exiting_ flags stop reload and exit from setting off that write, and
 * a refused write shows the store's text and reloads the stored values.
 */
#include "FrmProjectAddSpeciality.h"

#include "DMsys.h"
#include "DemandStore.h"
#include "FrmSelect.h"
#include "PromptService.h"
#include "Services.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Each row's demand id is kept under this role on its class cell, so edits and deletions can name
// the stored record.
constexpr int kIdRole = Qt::UserRole + 1;
} // namespace

TFormProjectAddSpeciality::TFormProjectAddSpeciality(QWidget* parent, const QString& billID)
    : QDialog(parent), billID_(billID) {
    setWindowTitle(QStringLiteral("项目抽取评标专业设置"));
    resize(760, 520);

    auto* body = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    body->addLayout(top);

    cbbClass = new QComboBox(this);
    cbbClass->addItems(DemandStore::classes());
    top->addWidget(new QLabel(QStringLiteral("专家类别："), this), 0, 0);
    top->addWidget(cbbClass, 0, 1);
    // The hint spans columns 2 and 3 of the first row.
    top->addWidget(new QLabel(QStringLiteral("除技术类外，无需选择专业"), this), 0, 2, 1, 2);

    edtSpecialty = new QLineEdit(this);
    edtSpecialty->setMaximumWidth(100);
    edtSpecialty->installEventFilter(this);
    lblSpecialty = new QLabel(this);
    btnSelectSpecialty = new QPushButton(QStringLiteral("选择专业[F3]"), this);
    btnSelectSpecialty->setAutoDefault(false);
    top->addWidget(new QLabel(QStringLiteral("招标专业:"), this), 1, 0);
    top->addWidget(edtSpecialty, 1, 1);
    // The button beside the box it fills, the chosen specialty after it.
    top->addWidget(btnSelectSpecialty, 1, 2);
    top->addWidget(lblSpecialty, 1, 3);

    spnCount = new QSpinBox(this);
    spnCount->setRange(DemandStore::kMinHeadCount, DemandStore::kMaxHeadCount);
    spnCount->setValue(1);
    top->addWidget(new QLabel(QStringLiteral("抽取人数："), this), 2, 0);
    top->addWidget(spnCount, 2, 1);
    // Column 3, which holds the chosen specialty's text, takes the spare width.
    top->setColumnStretch(3, 1);

    btnAdd = new QPushButton(QStringLiteral("添加"), this);
    btnDelete = new QPushButton(QStringLiteral("删除选中"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnDelete, btnExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    body->addLayout(buttons);

    qry_ = new QStandardItemModel(0, 4, this);
    qry_->setHorizontalHeaderLabels({QStringLiteral("专家类别"), QStringLiteral("参评专业"),
                                     QStringLiteral("抽取人数"), QStringLiteral("专家总人数")});
    dbgrdh = new QTableView(this);
    dbgrdh->setModel(qry_);
    dbgrdh->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdh->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing start an edit at once. Only the count cell is editable, because
    // reload makes every other cell read-only.
    dbgrdh->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    dbgrdh->verticalHeader()->hide();
    // The specialty's path is the long text; the numbers keep their width.
    dbgrdh->horizontalHeader()->setSectionResizeMode(ColSpecialty, QHeaderView::Stretch);
    body->addWidget(dbgrdh, 1);

    connect(cbbClass, &QComboBox::currentIndexChanged, this,
            &TFormProjectAddSpeciality::classChanged);
    // A number typed by hand is not the one the label names any more.
    connect(edtSpecialty, &QLineEdit::textEdited, lblSpecialty, &QLabel::clear);
    connect(btnSelectSpecialty, &QPushButton::clicked, this,
            &TFormProjectAddSpeciality::pickSpecialty);
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this,
            &TFormProjectAddSpeciality::pickSpecialty);
    connect(btnAdd, &QPushButton::clicked, this, &TFormProjectAddSpeciality::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFormProjectAddSpeciality::btnDeleteClick);
    connect(btnExit, &QPushButton::clicked, this, &TFormProjectAddSpeciality::btnExitClick);
    connect(qry_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        // Changes made while reload fills the grid are ignored, and only a change to the count
        // cell marks its row as pending.
        if (!loading_ && item->column() == ColCount)
            pendingRow_ = item->row();
    });
    connect(dbgrdh->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) {
                // Posts only when the cursor leaves the pending row. exiting_ stops it here, so
                // btnExitClick can post the edit itself and see whether it was refused.
                if (!loading_ && !exiting_ && previous.isValid() && previous.row() == pendingRow_)
                    postPendingEdit();
            });
    reload();
}

bool TFormProjectAddSpeciality::eventFilter(QObject* watched, QEvent* event) {
    // A single click, taken on release, opens the picker. The box can still be typed into, and
    // typing clears the label.
    if (watched == edtSpecialty && event->type() == QEvent::MouseButtonRelease) {
        pickSpecialty();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormProjectAddSpeciality::classChanged() {
    // The technical class keeps its specialty; any other class drops both the number and the
    // label.
    if (cbbClass->currentText() == DemandStore::kTechnical)
        return;
    edtSpecialty->clear();
    lblSpecialty->clear();
}

void TFormProjectAddSpeciality::pickSpecialty() {
    TSelectForm::pickInto(this, edtSpecialty, lblSpecialty);
}

void TFormProjectAddSpeciality::reload() {
    QList<DemandEntry> rows;
    QString error;
    if (!DemandStore(SysDM->ADOCon()).list(billID_, &rows, &error)) {
        Services::prompt().error(error);
        return;
    }
    // The old current row is remembered so the cursor stays near it. clamp keeps it in range: row
    // 5 with 3 rows becomes row 2, and -1 (no row) becomes row 0.
    const int current = dbgrdh->currentIndex().row();
    loading_ = true;
    // The grid is rebuilt from the store, so an unsaved edit is dropped along with its pending
    // mark.
    pendingRow_ = -1;
    qry_->removeRows(0, qry_->rowCount());
    for (const DemandEntry& row : rows) {
        auto readOnly = [](const QVariant& value) {
            auto* item = new QStandardItem;
            item->setData(value, Qt::DisplayRole);
            item->setEditable(false);
            return item;
        };
        QStandardItem* cls = readOnly(row.specialtyClass);
        cls->setData(row.id, kIdRole);
        auto* count = new QStandardItem;
        // The count keeps its numeric type, so the cell is edited as a number and read back with
        // toInt.
        count->setData(row.num, Qt::EditRole);
        qry_->appendRow({cls, readOnly(row.typeNameText), count, readOnly(row.finishNum)});
    }
    if (qry_->rowCount() > 0)
        dbgrdh->setCurrentIndex(qry_->index(std::clamp(current, 0, qry_->rowCount() - 1), 0));
    loading_ = false;
    dbgrdh->resizeColumnsToContents();
}

bool TFormProjectAddSpeciality::postPendingEdit() {
    // Nothing pending, or a row number that no longer exists, counts as success.
    if (pendingRow_ < 0 || pendingRow_ >= qry_->rowCount())
        return true;
    const int row = pendingRow_;
    // Cleared before the write, so a refused value is not sent again on the next move.
    pendingRow_ = -1;
    const int id = qry_->index(row, ColClass).data(kIdRole).toInt();
    const int count = qry_->index(row, ColCount).data(Qt::EditRole).toInt();
    QString error;
    if (DemandStore(SysDM->ADOCon()).setHeadCount(id, count, &error))
        return true;
    Services::prompt().info(error);
    // After a refusal the reload shows the stored count again in place of the refused one.
    reload();
    return false;
}

void TFormProjectAddSpeciality::btnAddClick() {
    // A pending edit is posted first, and the add goes ahead whether or not that write was
    // refused.
    postPendingEdit();
    QString error;
    const DemandStore::AddResult result =
        DemandStore(SysDM->ADOCon())
            .add(billID_, cbbClass->currentText(), edtSpecialty->text(), lblSpecialty->text(),
                 spnCount->value(), &error);
    if (result == DemandStore::AddResult::Failed) {
        Services::prompt().error(error);
        return;
    }
    // Any result other than Added or Failed is a refusal, shown with its own text from
    // refusalText.
    if (result != DemandStore::AddResult::Added) {
        Services::prompt().info(DemandStore::refusalText(result));
        return;
    }
    // Ready for the next specialty; class and head-count stay.
    edtSpecialty->clear();
    lblSpecialty->clear();
    reload();
    // After the reload the cursor moves to the last row of the grid.
    dbgrdh->setCurrentIndex(qry_->index(qry_->rowCount() - 1, 0));
}

void TFormProjectAddSpeciality::btnDeleteClick() {
    const int row = dbgrdh->currentIndex().row();
    if (qry_->rowCount() == 0 || row < 0)
        return;
    const int id = qry_->index(row, ColClass).data(kIdRole).toInt();
    // The row goes anyway; an edit of another row is kept.
    if (pendingRow_ == row)
        pendingRow_ = -1;
    // An edit of another row is written before this row is removed.
    postPendingEdit();
    QString error;
    if (!DemandStore(SysDM->ADOCon()).remove(id, &error))
        Services::prompt().error(error);
    reload();
}

void TFormProjectAddSpeciality::btnExitClick() {
    // Leaving the cell hands an open editor's value to the grid first; the
    // value is written here, so that a refusal keeps the window open.
    exiting_ = true;
    // Clearing the current index closes any open editor, which commits its value, and fires
    // currentRowChanged, which exiting_ keeps from posting.
    dbgrdh->setCurrentIndex({});
    exiting_ = false;
    if (!postPendingEdit())
        return;
    accept();
}

// done also runs for Escape and the close box. There the edit is posted but the window closes
// whatever the outcome. After btnExitClick's accept, pendingRow_ is already -1, so nothing is
// written twice.
void TFormProjectAddSpeciality::done(int result) {
    dbgrdh->setCurrentIndex({});
    postPendingEdit();
    QDialog::done(result);
}
