#pragma once

#include "BoundSql.h"
#include "FrmBaseList.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class SqlListModel;

// A small list that offers names to choose from: the box filters it ("查询"
// or Enter), a double-click on a row that has a name chooses that name and
// closes. The caller reads the choice afterwards; no choice leaves it empty.
class TNamePickerForm : public TBaseListForm {
    Q_OBJECT
public:
    QLabel* lblQuery;
    QLineEdit* edtQuery;
    QPushButton* btnQuery;

    // Whether a name was chosen, and which.
    bool chosen() const { return chosen_; }
    QString choice() const { return choice_; }

public slots:
    void btnQueryClick();
    void choose(int row);

protected:
    // The rows offered for what the box holds (all of them for an empty box).
    using Search = BoundSql (*)(const QString& text);
    // field is the column whose value is chosen.
    TNamePickerForm(QWidget* parent, const QString& caption, const QString& boxCaption,
                    Search search, const QString& field, const GridColumns& columns,
                    const QSize& size);

private:
    void open(const QString& text);

    SqlListModel* qry_;
    Search search_;
    QString field_;
    bool chosen_ = false;
    QString choice_;
};
