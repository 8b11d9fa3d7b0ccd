/*
 * Builds the master/detail window on top of the single-record editor: a top panel, a grid over a
 * second table model on the master's database connection, and a bottom panel. The detail rows are
 * filtered by the master record's key and read again only when that key changes. The four move
 * actions and the closing of the window first pass through confirmDetail, which may write, drop or
 * keep the pending detail edits. Unless setDetailPostsAtOnce(true) is called, detail edits stay
 * pending until they are submitted together in one transaction.
 */
#include "FrmBaseBill.h"

#include "BoundTableModel.h"
#include "DMsys.h"
#include "GridLayout.h"
#include "PromptService.h"
#include "RecordEditor.h"
#include "Services.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSqlError>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

TBaseBillForm::TBaseBillForm(QWidget* parent, BoundTableModel* master, const QString& masterKey,
                             const QString& detailTable, const QString& detailKey)
    : TBaseEditForm(parent, master), masterKey_(masterKey), detailKey_(detailKey) {
    pnlTop = new QFrame(this);
    pnlTopLayout = new QVBoxLayout(pnlTop);
    pnlTopLayout->setContentsMargins(8, 4, 8, 4);
    bodyLayout()->addWidget(pnlTop);

    detail_ = new BoundTableModel(this, master->database());
    detail_->setTable(detailTable);
    // Manual submit is what lets confirmDetail find pending changes through isDirty.
    detail_->setEditStrategy(QSqlTableModel::OnManualSubmit);
    dbgrdhDetail = new QTableView(this);
    dbgrdhDetail->setModel(detail_);
    dbgrdhDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdhDetail->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdhDetail->verticalHeader()->hide();
    bodyLayout()->addWidget(dbgrdhDetail, 1);

    pnlBottom = new QFrame(this);
    pnlBottomLayout = new QHBoxLayout(pnlBottom);
    pnlBottomLayout->setContentsMargins(8, 4, 8, 4);
    bodyLayout()->addWidget(pnlBottom);

    // The moves look at the detail rows first.
    for (QAction* move : {btnPrior, btnNext, btnFirst, btnLast})
        disconnect(move, &QAction::triggered, editor(), nullptr);
    // The base form connected these actions straight to the editor. With those connections
    // removed, a move runs only after confirmDetail returns true.
    connect(btnPrior, &QAction::triggered, this, &TBaseBillForm::btnPriorClick);
    connect(btnNext, &QAction::triggered, this, &TBaseBillForm::btnNextClick);
    connect(btnFirst, &QAction::triggered, this, &TBaseBillForm::btnFirstClick);
    connect(btnLast, &QAction::triggered, this, &TBaseBillForm::btnLastClick);
    // Only another master record brings other detail rows: a save or a
    // reload of the same record keeps detail changes not yet written.
    connect(editor(), &RecordEditor::currentChanged, this, [this] {
        // Saving master record "A12" keeps its key equal to openedFor_, so nothing is read again.
        // Moving to "B07" calls openDetail, which discards detail edits not yet written.
        if (!detailOpened_ || masterKeyValue() != openedFor_)
            openDetail();
    });
}

QString TBaseBillForm::masterKeyValue() const {
    const int row = editor()->currentRow();
    if (row < 0)
        return {};
    // The key column is looked up by name on every call.
    return qry()->data(qry()->index(row, qry()->fieldIndex(masterKey_))).toString();
}

bool TBaseBillForm::openDetail() {
    // Drops detail edits not yet written before the rows are read for the current master.
    detail_->revertAll();
    openedFor_ = masterKeyValue();
    // Both values are set before select, so a failed read still counts as opened for this key, and
    // the currentChanged handler will not try again until the key changes.
    detailOpened_ = true;
    // The key is passed as a bound value, not placed inside the filter text.
    detail_->setBoundFilter(BoundSql(detailKey_ + " = ?", {openedFor_}));
    if (!detail_->select()) {
        Services::prompt().error(detail_->lastError().text());
        return false;
    }
    applyDetailColumns();
    emit detailOpened();
    return true;
}

void TBaseBillForm::setDetailPostsAtOnce(bool atOnce) {
    // With OnFieldChange each edited field is written at once, so confirmDetail rarely has
    // anything pending to ask about.
    detail_->setEditStrategy(atOnce ? QSqlTableModel::OnFieldChange
                                    : QSqlTableModel::OnManualSubmit);
}

void TBaseBillForm::setDetailColumns(const GridColumns& columns) {
    detailColumns_ = columns;
    applyDetailColumns();
}

int TBaseBillForm::detailColumn(const QString& field) const {
    // The index is taken from the model's record, so a field missing from the detail table gives
    // -1.
    return detail_->record().indexOf(field);
}

void TBaseBillForm::applyDetailColumns() {
    GridLayout::showColumns(dbgrdhDetail, detail_, detail_->record(), detailColumns_);
    GridLayout::sizeToContents(dbgrdhDetail);
}

bool TBaseBillForm::confirmDetail() {
    // A cell still open in the grid counts as a change: moving off it hands
    // its value to the rows.
    const QModelIndex current = dbgrdhDetail->currentIndex();
    if (current.isValid() && dbgrdhDetail->indexWidget(current)) {
        // The cell is made current again so the user's place in the grid is kept.
        dbgrdhDetail->setCurrentIndex({});
        dbgrdhDetail->setCurrentIndex(current);
    }
    if (!detail_->isDirty())
        return true;
    switch (Services::prompt().question(QStringLiteral("明细表数据未保存？是否保存数据?"),
                                        QStringLiteral("保存提示"), false, true)) {
    case PromptService::Answer::Yes: {
        QString error;
        // Yes writes every pending detail row in one transaction. If that fails, the error is
        // shown and false keeps the caller where it is.
        const bool ok = detail_->submitAllInTransaction(&error);
        if (!ok)
            Services::prompt().error(RecordEditor::saveFailedText(error));
        return ok;
    }
    case PromptService::Answer::No:
        // No discards the pending rows, and the move or close then goes ahead.
        detail_->revertAll();
        return true;
    // Cancel falls through to false, so the caller stays.
    case PromptService::Answer::Cancel:
        break;
    }
    return false;
}

void TBaseBillForm::btnPriorClick() {
    if (confirmDetail())
        editor()->prior();
}

void TBaseBillForm::btnNextClick() {
    if (confirmDetail())
        editor()->next();
}

void TBaseBillForm::btnFirstClick() {
    if (confirmDetail())
        editor()->first();
}

void TBaseBillForm::btnLastClick() {
    if (confirmDetail())
        editor()->last();
}

void TBaseBillForm::done(int result) {
    // The master record's question first, then the detail rows'.
    if (!editor()->confirmClose() || !confirmDetail())
        return;
    TBaseEditForm::done(result);
}
