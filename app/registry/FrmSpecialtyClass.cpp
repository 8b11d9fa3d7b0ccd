#include "FrmSpecialtyClass.h"

TSpecialtyClassForm::TSpecialtyClassForm(QWidget* parent)
    : TdbtreeForm(CategoryTree::kSpecialityClass, parent) {
    setWindowTitle(QStringLiteral("参评专业设置"));
    // The office arranges the catalogue by entering it in order.
    qry()->setSortByName(false);
}
