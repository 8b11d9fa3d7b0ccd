#pragma once

#include "BoundSql.h"
#include "FrmBaseList.h"

class BoundTableModel;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class SqlListModel;

// The search-and-list window: a query box, a tool bar and the result grid,
// which can be written to a workbook. The tool buttons other than 导 出 and
// 退 出 do nothing until a descendant gives them their work.
class TBaseSearchForm : public TBaseListForm {
    Q_OBJECT
public:
    explicit TBaseSearchForm(QWidget* parent = nullptr);

    QToolBar* tlbMain;
    QAction* btnAdd;
    QAction* btnEdit;
    QAction* btnDelete;
    QAction* btnExport;
    QAction* btnPrint;
    QAction* btnExit;
    QLabel* lblQuery;
    QLineEdit* edtQuery;
    QPushButton* btnQuery;

    SqlListModel* qry() const { return qry_; }

    // Runs the query with the wait cursor and sizes the columns; false after
    // showing the database's reason.
    bool openQuery(const BoundSql& query);
    // Enter anywhere in the window clicks "查询".
    void setKeyPreview(bool on);
    // The rows the grid shows, as an editable set of table for a record
    // window: the same condition, in the grid's order (by defaultSortField
    // while the grid is unsorted). The caller owns it.
    BoundTableModel* editableRows(const QString& table, const BoundSql& condition,
                                  const QString& defaultSortField = {});

public slots:
    virtual void btnAddClick() {}
    virtual void btnEditClick() {}
    virtual void btnDeleteClick() {}
    virtual void btnPrintClick() {}
    virtual void btnQueryClick() {}
    void btnExportClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    SqlListModel* qry_;
    bool keyPreview_ = false;
};
