#pragma once

#include <QDialog>
#include <QString>

class BoundTableModel;

// "代理机构抽取": draws a bidding agency of one project category.
// (placeholder: the window is being built)
class TDLRandomForm : public QDialog {
    Q_OBJECT
public:
    TDLRandomForm(QWidget* parent, const QString& billID);
    // The agency drawn; empty unless the window closed through "退出".
    QString result() const { return result_; }

private:
    QString result_;
};
