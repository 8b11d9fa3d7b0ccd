#pragma once

#include <QDialog>
#include <QList>

class BoundSql;
class QAbstractItemModel;
class QPlainTextEdit;
class QTableView;

// "抽取系统检查": what the office's support asks for when a draw found fewer
// experts than expected — the last candidate query the data module built,
// with the values bound to it, and the project's result as it stands.
class TCheckSysForm : public QDialog {
    Q_OBJECT
public:
    // hiddenColumns: the result's columns this user may not see (the
    // experts' names and telephones without the right to details).
    TCheckSysForm(QWidget* parent, const BoundSql& lastPoolQuery, QAbstractItemModel* result,
                  const QList<int>& hiddenColumns = {});

    QPlainTextEdit* mmo1;
    QTableView* dbgrd1;
};
