#pragma once

#include <QDialog>
#include <QString>

class BoundTableModel;

// "抽取专家": one project's draw result, its draws and its notifications.
// (placeholder: the window is being built)
class TFormRandom : public QDialog {
    Q_OBJECT
public:
    TFormRandom(QWidget* parent, const QString& billID);
};
