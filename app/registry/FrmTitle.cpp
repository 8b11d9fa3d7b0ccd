/*
 * A one-column list editor over the title table.
 */
#include "FrmTitle.h"

TtitleForm::TtitleForm(QWidget* parent) : TBaseListEditForm(parent, "title", "title") {
    setWindowTitle(QStringLiteral("职称维护"));
    setColumns({{"title", QStringLiteral("职称类别")}});
    sizeColumnsToContents();
}
