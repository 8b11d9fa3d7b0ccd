/*
 * The industry list editor. Just before each save, the row's specialtyNameNO is replaced by the
 * next serial code from specialty, even when the row already has one.
 */
#include "FrmSpecialty.h"

#include "BoundTableModel.h"
#include "DMsys.h"

TspecialtyForm::TspecialtyForm(QWidget* parent)
    : TBaseListEditForm(parent, "specialty", "specialtyName") {
    setWindowTitle(QStringLiteral("行业维护"));
    setColumns({{"specialtyNameNO", QStringLiteral("类别编号")},
                {"specialtyName", QStringLiteral("类别名称")}});
    sizeColumnsToContents();
    setBeforePost([this](int row) {
        const QString code = SysDM->NextSerialCode("specialty", "specialtyNameNO", "", 4);
        // The save is refused when no code came back or the code could not be written into the
        // row.
        return !code.isEmpty() &&
               qry()->setData(qry()->index(row, qry()->fieldIndex("specialtyNameNO")), code);
    });
}
