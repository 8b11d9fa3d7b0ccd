#pragma once

#include "GridColumn.h"

#include <QDialog>
#include <QString>

class BoundSql;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class SqlListModel;

// "回避设置": the bidder units and single experts one project avoids. On each
// page the left grid offers what can be avoided and the right grid lists
// what is: a double-click on the left adds, on the right removes. Every
// change is written at once.
class TFormProjectHb : public QDialog {
    Q_OBJECT
public:
    TFormProjectHb(QWidget* parent, const QString& billID);

    QTabWidget* pgcMain;
    // 回避单位设置
    QLineEdit* edtUnitName;
    QPushButton* btnFindUnit;
    QTableView* dbgrdhUnits; // register units
    QTableView* dbgrdhHbdw;  // avoided units
    // 回避个人设置
    QLineEdit* edtExpertName;
    QLineEdit* edtEmployer;
    QPushButton* btnFindExpert;
    QTableView* dbgrdhExperts;  // register experts
    QTableView* dbgrdhHbExpert; // avoided experts
    QPushButton* btnExit;

    SqlListModel* qryUnits() const { return qryUnits_; }
    SqlListModel* qryHbdw() const { return qryHbdw_; }
    SqlListModel* qryExperts() const { return qryExperts_; }
    SqlListModel* qryHbExpert() const { return qryHbExpert_; }

    static inline const QString kNoRow = QStringLiteral("没有选中记录");
    static inline const QString kAddUnitQuestion =
        QStringLiteral("没有找到对应的单位，是否添加一个新的?");

public slots:
    void btnFindUnitClick();
    void btnFindExpertClick();
    // Act on the current row of their grid.
    void addAvoidedUnit();
    void removeAvoidedUnit();
    void addAvoidedExpert();
    void removeAvoidedExpert();

private:
    QTableView* addGrid(QWidget* page, SqlListModel* model, const GridColumns& columns,
                        bool sortable);
    bool openList(SqlListModel* model, const BoundSql& query);
    // The current row of the grid, or -1 after "没有选中记录".
    int selectedRow(QTableView* grid);
    // The avoidance window's own messages carry the program's name.
    static void say(const QString& text);

    QString billID_;
    SqlListModel* qryUnits_;
    SqlListModel* qryHbdw_;
    SqlListModel* qryExperts_;
    SqlListModel* qryHbExpert_;
};
