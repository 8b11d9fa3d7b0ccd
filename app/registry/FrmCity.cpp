/*
 * Sets up the city list editor over the City table's single city column.
 */
#include "FrmCity.h"

TCityForm::TCityForm(QWidget* parent) : TBaseListEditForm(parent, "City", "city") {
    setWindowTitle(QStringLiteral("城市维护"));
    setColumns({{"city", QStringLiteral("城市")}});
    sizeColumnsToContents();
}
