/*
 * A one-column list editor over the tz table.
 */
#include "FrmTZ.h"

TTZform::TTZform(QWidget* parent) : TBaseListEditForm(parent, "tz", "STR") {
    setWindowTitle(QStringLiteral("投资性质"));
    setColumns({{"str", QStringLiteral("投资性质")}});
    sizeColumnsToContents();
}
