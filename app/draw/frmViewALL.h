#pragma once

#include <QDialog>
#include <QString>

class BoundTableModel;

// The emergency designation: experts added to a result outside the rules.
// (placeholder: the window is being built)
class TViesAllForm : public QDialog {
    Q_OBJECT
public:
    TViesAllForm(QWidget* parent, const QString& billID);
};
