/*
 * The industry-class list editor. Just before each save, the row's ClassNo is overwritten with the
 * next serial code from specialtClass, including on edits of existing rows.
 */
#include "FrmSpecialtClassEdit.h"

#include "BoundTableModel.h"
#include "DMsys.h"

TspecialtClassEditForm::TspecialtClassEditForm(QWidget* parent)
    : TBaseListEditForm(parent, "specialtClass", "ClassName") {
    setWindowTitle(QStringLiteral("专家行业类别编辑"));
    setColumns({{"CLASSnO", QStringLiteral("编号")}, {"className", QStringLiteral("类别名称")}});
    sizeColumnsToContents();
    setBeforePost([this](int row) {
        const QString code = SysDM->NextSerialCode("specialtClass", "ClassNo", "", 6);
        // The save is refused when no code came back or the code could not be written into the
        // row.
        return !code.isEmpty() &&
               qry()->setData(qry()->index(row, qry()->fieldIndex("ClassNo")), code);
    });
}
