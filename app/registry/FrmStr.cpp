/*
 * The common-phrase list editor. A row gets the next serial ID before it is saved, but only when
 * it has none yet.
 */
#include "FrmStr.h"

#include "BoundTableModel.h"
#include "DMsys.h"

TStrForm::TStrForm(QWidget* parent) : TBaseListEditForm(parent, "Str", "Str") {
    setWindowTitle(QStringLiteral("常用语设置"));
    setColumns({{"ID", QStringLiteral("编号")}, {"Str", QStringLiteral("常用语")}});
    sizeColumnsToContents();
    setBeforePost([this](int row) {
        const QModelIndex number = qry()->index(row, qry()->fieldIndex("ID"));
        // An existing ID is kept, so editing a phrase never renumbers it.
        if (!number.data().toString().isEmpty())
            return true;
        const QString code = SysDM->NextSerialCode("Str", "ID", "", 4);
        // The save is refused when no code came back or the code could not be written into the
        // row.
        return !code.isEmpty() && qry()->setData(number, code);
    });
}
