#include "FrmZJRandom.h"

TZJRandomForm::TZJRandomForm(QWidget* parent, const QString& typeName, int classIndex, int count,
                             const QString& billID)
    : QDialog(parent) {
    Q_UNUSED(typeName);
    Q_UNUSED(classIndex);
    Q_UNUSED(count);
    Q_UNUSED(billID);
}
