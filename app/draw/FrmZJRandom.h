#pragma once

#include <QDialog>
#include <QString>

class BoundTableModel;

// "专家随机抽取": the manual supplementary draw.
// (placeholder: the window is being built)
class TZJRandomForm : public QDialog {
    Q_OBJECT
public:
    TZJRandomForm(QWidget* parent, const QString& typeName, int classIndex, int count,
                  const QString& billID);
    // The text written as ICNO into every row drawn here.
    void setIcnoLabel(const QString& label) { icnoLabel_ = label; }

private:
    QString icnoLabel_;
};
