/*
 * The unit list editor. Besides the name, it shows and edits the code and telephone through two
 * extra field boxes.
 */
#include "FrmUnit.h"

TUnitForm::TUnitForm(QWidget* parent) : TBaseListEditForm(parent, "Unit", "UnitName") {
    setWindowTitle(QStringLiteral("单位维护"));
    setColumns({{"UnitName", QStringLiteral("单位名称")},
                {"unitCode", QStringLiteral("机构代码")},
                {"UnitTel", QStringLiteral("单位电话")}});
    sizeColumnsToContents();
    // Each box is bound to the named field of the current row.
    edtUnitCode = addFieldBox(QStringLiteral("机构代码"), "unitCode");
    edtUnitTel = addFieldBox(QStringLiteral("单位电话"), "UnitTel");
}
