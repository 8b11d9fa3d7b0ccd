/*
 * Builds the search-and-list window on top of TBaseListForm. It adds a tool bar of six actions, a
 * query row, and a grid bound to a single SqlListModel that every query and export goes through.
 * Add, edit, delete, print and query go to overridable slots; export and exit are handled here.
 * openQuery refills qry_ and clears the grid's sort arrow. editableRows opens a separate table
 * model over the same condition, in the grid's order. btnExportClick writes the statement qry_
 * last ran to a file the user picks.
 */
#include "FrmBaseSearch.h"

#include "BoundTableModel.h"
#include "DMsys.h"
#include "GridExport.h"
#include "PromptService.h"
#include "Services.h"
#include "SqlListModel.h"
#include "WindowToolBar.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlError>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

TBaseSearchForm::TBaseSearchForm(QWidget* parent) : TBaseListForm(parent) {
    setWindowTitle(QStringLiteral("查询基本类"));
    tlbMain = WindowToolBar::create(this);
    btnAdd = WindowToolBar::add(tlbMain, QStringLiteral("添 加"));
    btnEdit = WindowToolBar::add(tlbMain, QStringLiteral("修 改"));
    btnDelete = WindowToolBar::add(tlbMain, QStringLiteral("删 除"));
    btnExport = WindowToolBar::add(tlbMain, QStringLiteral("导 出"));
    btnPrint = WindowToolBar::add(tlbMain, QStringLiteral("打 印"));
    btnExit = WindowToolBar::add(tlbMain, QStringLiteral("退 出"));
    // Inserted at index 0, the tool bar sits above whatever the list form has already put into its
    // body.
    bodyLayout()->insertWidget(0, tlbMain);

    const QueryRow query = addQueryRow(QStringLiteral("查询条件:"));
    lblQuery = query.label;
    edtQuery = query.box;
    btnQuery = query.button;

    qry_ = new SqlListModel(this, SysDM->ADOCon());
    setGridModel(qry_);

    // The lambdas call the virtual slots through this, so a descendant's override of btnAddClick
    // and the others is what runs; export and exit are bound directly.
    connect(btnAdd, &QAction::triggered, this, [this] { btnAddClick(); });
    connect(btnEdit, &QAction::triggered, this, [this] { btnEditClick(); });
    connect(btnDelete, &QAction::triggered, this, [this] { btnDeleteClick(); });
    connect(btnExport, &QAction::triggered, this, &TBaseSearchForm::btnExportClick);
    connect(btnPrint, &QAction::triggered, this, [this] { btnPrintClick(); });
    connect(btnExit, &QAction::triggered, this, &QDialog::close);
    connect(btnQuery, &QPushButton::clicked, this, [this] { btnQueryClick(); });
}

void TBaseSearchForm::setKeyPreview(bool on) {
    keyPreview_ = on;
}

void TBaseSearchForm::keyPressEvent(QKeyEvent* event) {
    // Both Return and the keypad's Enter count. With key preview off, the key is still accepted,
    // so it neither clicks 查询 nor reaches the list form's own handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (keyPreview_)
            btnQuery->click();
        // Not the dialog's default button: Enter never closes a list.
        event->accept();
        return;
    }
    // Every other key gets the list form's handling.
    TBaseListForm::keyPressEvent(event);
}

BoundTableModel* TBaseSearchForm::editableRows(const QString& table, const BoundSql& condition,
                                               const QString& defaultSortField) {
    // This is a separate model on the same connection as qry_, with its rows limited by condition.
    auto* rows = new BoundTableModel(nullptr, SysDM->ADOCon());
    rows->setTable(table);
    rows->setBoundFilter(condition);
    // A column the user sorted the grid by wins, and its column number is used as it stands. Only
    // an unsorted grid (sortColumn below 0) falls back to defaultSortField, ascending; an empty
    // name leaves the model unsorted.
    if (qry_->sortColumn() >= 0)
        rows->setSort(qry_->sortColumn(), qry_->sortOrder());
    else if (!defaultSortField.isEmpty())
        rows->setSort(rows->fieldIndex(defaultSortField), Qt::AscendingOrder);
    // A failed select is reported, but the model is still returned, so the caller receives it
    // either way.
    if (!rows->select())
        Services::prompt().error(rows->lastError().text());
    return rows;
}

bool TBaseSearchForm::openQuery(const BoundSql& query) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = qry_->open(query, &error);
    // The sort arrow is cleared whether or not the open succeeded, so the header claims no order
    // for freshly loaded rows.
    dbgrdh->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    if (ok)
        sizeColumnsToContents();
    // The cursor is restored before the error box, so the message does not appear under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!ok)
        Services::prompt().error(error);
    return ok;
}

void TBaseSearchForm::btnExportClick() {
    // A model that was never opened and one that returned no rows get different hints: the first
    // asks for a query, the second for other conditions.
    if (!qry_->isOpen()) {
        Services::prompt().info(QStringLiteral("没有任何记录，请点击查询按纽查询记录再选择导出！"));
        return;
    }
    if (qry_->rowCount() == 0) {
        Services::prompt().info(QStringLiteral("没有任何记录，请修改查询条件查询后再选择导出！"));
        return;
    }
    // The suggested file name is the window title plus .xlsx. Cancelling the dialog gives an empty
    // name and ends the export.
    const QString chosen = Services::prompt().saveFileName(
        QStringLiteral("导出"), GridExport::fileFilter(), windowTitle() + ".xlsx");
    if (chosen.isEmpty())
        return;
    // The file written is at the path GridExport derives from the chosen name, and its format
    // follows from that path; the final message names this path.
    const QString path = GridExport::pathFor(chosen);

    QList<ExportColumn> columns;
    // Only the grid's visible columns are exported, each as its field with its on-screen title.
    for (const GridColumn& c : visibleColumns())
        columns.append({c.field, c.title});

    // A range of 0 to 0 makes the dialog a busy indicator rather than a percentage, and with the
    // 500 ms minimum duration a short export can finish before it appears.
    QProgressDialog progress(QStringLiteral("正在导出…"), QStringLiteral("取消"), 0, 0, this);
    progress.setWindowTitle(QStringLiteral("导出"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QString error;
    qint64 rows = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The export runs qry_'s current statement again on the connection instead of copying the rows
    // the grid holds.
    const bool ok = GridExport::write(
        SysDM->ADOCon(), qry_->currentStatement(), columns, path, GridExport::formatFor(path),
        &error,
        [&progress](qint64 written) {
            progress.setLabelText(QStringLiteral("正在导出… 已写 %1 条").arg(written));
            QApplication::processEvents();
            return !progress.wasCanceled();
        },
        &rows);
    QApplication::restoreOverrideCursor();
    progress.reset();
    if (!ok) {
        if (!progress.wasCanceled())
            Services::prompt().error(QStringLiteral("导出失败：") + error);
        return;
    }
    // rows holds the count the writer reported through its last argument.
    Services::prompt().info(QStringLiteral("已导出 %1 条记录到 %2").arg(rows).arg(path));
}
