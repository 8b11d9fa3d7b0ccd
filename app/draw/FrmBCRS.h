#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "请输入补抽人数": class, specialty and head-count of a supplementary draw,
// entered on large controls with an on-screen keypad. The caller acts only on
// a confirmed request.
class TFormBCRS : public QDialog {
    Q_OBJECT
public:
    explicit TFormBCRS(QWidget* parent = nullptr);

    QLabel* pnlTitle;
    QRadioButton* rbTechnical; // 技术类
    QRadioButton* rbEconomic;  // 经济类
    QRadioButton* rbCost;      // 造价类
    QLineEdit* edtSpecialty;   // pr_id of the chosen specialty, read-only
    QPushButton* btnSpecialty; // ...
    QLabel* lblSpecialty;      // its display text
    QLineEdit* edtCount;
    // "1" … "9", then "0".
    QList<QPushButton*> btnDigits;
    QPushButton* btnClear;     // 清空
    QPushButton* btnBackspace; // 退格
    QPushButton* btnOK;        // 确定

    // The request, valid once confirmed() is true.
    bool confirmed() const { return confirmed_; }
    int count() const { return count_; }
    // 0 技术类, 1 经济类, 2 造价类.
    int classIndex() const { return classIndex_; }
    // The specialty's pr_id as text, for class 0 only.
    QString typeName() const { return typeName_; }
    // The specialty's display text as the picker gave it.
    QString typeText() const { return typeText_; }

    static inline const QString kOnlyByPicker = QStringLiteral("只能通过双击输入框选择对应的专业");
    static inline const QString kNeedsSpecialty = QStringLiteral("请选择评标专业或行业!");
    static inline const QString kBadCount = QStringLiteral("数字不符合规范，请重新输入!");

public slots:
    // Opens the specialty picker; a choice fills the box and its label.
    void pickSpecialty();
    void btnOKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int checkedClass() const;

    bool confirmed_ = false;
    int count_ = 0;
    int classIndex_ = 0;
    QString typeName_;
    QString typeText_;
};
