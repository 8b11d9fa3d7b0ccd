#pragma once

#include "FrmBaseSearch.h"

#include <QString>

class QAction;
class QLabel;
class QMenu;

// The emergency designation: the whole register searched by number, name,
// name initials or employer, optionally within one evaluation specialty; the
// chosen expert is added to the project's result outside every rule (the
// menu item or a double-click), one at a time, each one on the audit trail.
// Who is already in the result, by number or by mobile number, is refused.
class TViesAllForm : public TBaseSearchForm {
    Q_OBJECT
public:
    TViesAllForm(QWidget* parent, const QString& billID);

    QLineEdit* edttj;         // the search text
    QLineEdit* edtTypeName;   // the evaluation specialty's number
    QLineEdit* edtTypeText;   // its display text
    QPushButton* btnTypeName; // "...": the specialty picker
    QMenu* pmGrid;            // the grid's pop-up menu
    QAction* actAddToResult;  // 将选中专家添加到评标库
    QLabel* lblAdded;         // what was added so far

public slots:
    void btnQueryClick() override;
    void btnTypeNameClick();
    // Adds the expert of the grid's current row; nothing without one.
    void actAddToResultClick();

signals:
    // An expert joined the result: the draw window shows its list again.
    void expertAdded(const QString& expertID);

private:
    QString billID_;
    int added_ = 0;
};
