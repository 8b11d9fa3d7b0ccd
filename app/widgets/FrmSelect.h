#pragma once

#include "FrmDbTree.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The evaluation-specialty picker: the specialty tree in a small dialog
// whose title panel moves it, without the in-place editor and the name and
// code boxes; its tool bar still adds and deletes nodes. Shown modally:
//
//     TSelectForm picker(this);
//     if (picker.exec() == QDialog::Accepted && picker.chosen())
//         use(*picker.key(), picker.displayText());
class TSelectForm : public TdbtreeForm {
    Q_OBJECT
public:
    explicit TSelectForm(QWidget* parent = nullptr);

    QLabel* pnlTitle;
    QPushButton* btnSelect; // 直接选择
    QPushButton* btnReturn; // 返回

    // Whether a node was chosen; key() and displayText() are its pr_id and
    // the text ClassRoot2 gives it: the name of a top-level node, else the
    // full path, empty when the view does not list the node.
    bool chosen() const { return key_.has_value(); }
    std::optional<int> key() const { return key_; }
    QString displayText() const { return displayText_; }

    // Shows the picker modally and, when a node was chosen, puts its pr_id
    // into keyBox and its display text into textBox; false when none was.
    static bool pickInto(QWidget* parent, QLineEdit* keyBox, QLineEdit* textBox);
    static bool pickInto(QWidget* parent, QLineEdit* keyBox, QLabel* textBox);

public slots:
    void btnSelectClick();
    void btnReturnClick();

private:
    void choose(const QModelIndex& index);

    std::optional<int> key_;
    QString displayText_;
};
