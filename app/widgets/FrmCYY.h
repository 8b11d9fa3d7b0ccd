#pragma once

#include "FrmBaseList.h"

class QLabel;
class QLineEdit;
class QPushButton;
class SqlListModel;

// The common-phrase picker: a double-click on a phrase chooses it and closes.
class TCYYForm : public TBaseListForm {
    Q_OBJECT
public:
    explicit TCYYForm(QWidget* parent = nullptr);

    QLabel* lblQuery;
    QLineEdit* edtQuery;
    QPushButton* btnQuery;

    // The phrase chosen; empty when none was.
    QString phrase() const { return phrase_; }

public slots:
    void btnQueryClick();
    void choose(int row);

private:
    SqlListModel* qry_;
    QString phrase_;
};
