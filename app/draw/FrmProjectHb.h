#pragma once

#include <QDialog>
#include <QString>

class BoundTableModel;

// "回避设置": the units and experts one project avoids.
// (placeholder: the window is being built)
class TFormProjectHb : public QDialog {
    Q_OBJECT
public:
    TFormProjectHb(QWidget* parent, const QString& billID);
};
