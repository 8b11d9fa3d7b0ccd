#include "FrmModifyProject.h"

TFormModifyProject::TFormModifyProject(QWidget* parent, const QString& billID) : QDialog(parent) {
    Q_UNUSED(billID);
}
