/*
 * Builds a read-only diagnostic dialog. The upper pane shows the last candidate query's display
 * text, or a placeholder comment when no query was built. The lower grid shows the given result
 * model with the listed columns hidden. The view does not take ownership of the model, so the
 * caller must keep it alive while the dialog is open.
 */
#include "FrmCheckSys.h"

#include "BoundSql.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

TCheckSysForm::TCheckSysForm(QWidget* parent, const BoundSql& lastPoolQuery,
                             QAbstractItemModel* result, const QList<int>& hiddenColumns)
    : QDialog(parent), mmo1(new QPlainTextEdit(this)), dbgrd1(new QTableView(this)) {
    setWindowTitle(QStringLiteral("抽取系统检查"));
    mmo1->setObjectName("mmo1");
    mmo1->setReadOnly(true);
    mmo1->setPlainText(lastPoolQuery.isEmpty() ? QStringLiteral("-- 尚未生成抽取语句")
                                               : lastPoolQuery.displayText());
    dbgrd1->setObjectName("dbgrd1");
    dbgrd1->setModel(result);
    dbgrd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrd1->setAlternatingRowColors(true);
    for (int column : hiddenColumns)
        dbgrd1->setColumnHidden(column, true);
    dbgrd1->resizeColumnsToContents();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mmo1, 2);
    layout->addWidget(dbgrd1, 3);
    resize(900, 600);
}
