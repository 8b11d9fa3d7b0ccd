#pragma once

#include <QDialog>
#include <QString>

class BoundTableModel;

// "请输入补抽人数": class, specialty and head-count of a supplementary draw.
// (placeholder: the window is being built)
class TFormBCRS : public QDialog {
    Q_OBJECT
public:
    explicit TFormBCRS(QWidget* parent = nullptr);
    // The request, valid once confirmed() is true.
    bool confirmed() const { return confirmed_; }
    int count() const { return count_; }
    // 0 技术类, 1 经济类, 2 造价类.
    int classIndex() const { return classIndex_; }
    // The specialty's pr_id as text, for class 0 only.
    QString typeName() const { return typeName_; }
    // The specialty's display text as the picker gave it.
    QString typeText() const { return typeText_; }

private:
    bool confirmed_ = false;
    int count_ = 0;
    int classIndex_ = 0;
    QString typeName_;
    QString typeText_;
};
