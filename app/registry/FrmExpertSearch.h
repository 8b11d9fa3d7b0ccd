#pragma once

#include "ExpertQuery.h"
#include "FrmBaseSearch.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpecialtyKeyBox;

// "专家查询": the register's home. Finds experts by text, evaluation
// specialty, industry, city and class; adds, edits and deletes them,
// exports the list and imports experts. F6 opens the designation window.
class TexpertSearchForm : public TBaseSearchForm {
    Q_OBJECT
public:
    explicit TexpertSearchForm(QWidget* parent = nullptr);

    // Opens the window modally over parent.
    static void run(QWidget* parent);

    static QString noExpertChosen() {
        return QStringLiteral("没有记录或没有打开记录或没有选中专家，请重新操作");
    }
    static QString deleteQuestion() {
        return QStringLiteral("您好,专家删除后不可恢复,确认要删除吗?");
    }

    QLabel* lblNote;
    SpecialtyKeyBox* specialty;
    QComboBox* cbbIndustry;
    QLineEdit* edtCity;
    QPushButton* btnCity;
    QComboBox* cbbClass;
    QAction* btnImport; // 导入专家
    QAction* btnSMS;    // 发送短信, hidden

    // What the boxes hold now.
    ExpertFilter filter() const;
    // The number of the grid's current expert; empty, after telling the
    // user, when there is none.
    QString chosenExpert();

public slots:
    void btnQueryClick() override;
    void btnAddClick() override;
    void btnEditClick() override;
    void btnDeleteClick() override;
    void btnImportClick();
    void btnSMSClick();
    void btnCityClick();
    // F6: the designation window.
    void openDesignation();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the result again after a record window has changed the register,
    // at the row that was current.
    void refresh(int row);

    // The filter of the search the grid shows: the editor walks its experts.
    ExpertFilter searched_;
};
