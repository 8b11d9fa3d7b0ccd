/*
 * A one-column list editor over the zb table.
 */
#include "FrmZB.h"

TZBForm::TZBForm(QWidget* parent) : TBaseListEditForm(parent, "zb", "str") {
    setWindowTitle(QStringLiteral("招标方式"));
    setColumns({{"str", QStringLiteral("招标方式")}});
    sizeColumnsToContents();
}
