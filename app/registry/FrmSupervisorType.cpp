#include "FrmSupervisorType.h"

TsupervisorTypeForm::TsupervisorTypeForm(QWidget* parent)
    : TdbtreeForm(CategoryTree::kSupervisoryType, parent) {
    setWindowTitle(QStringLiteral("监委类别设置"));
    // The office arranges the categories by entering them in order.
    qry()->setSortByName(false);
}
