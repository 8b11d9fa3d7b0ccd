#pragma once

#include "FrmBaseSearch.h"

class CheckBoxColumn;
class QLabel;

// "项目查询": finds projects by name, unit or pinyin initials; opens them in
// the project editor, deletes them with everything that belongs to them,
// exports the list. 添 加 starts the project wizard.
class TprojectSearchForm : public TBaseSearchForm {
    Q_OBJECT
public:
    explicit TprojectSearchForm(QWidget* parent = nullptr);

    QLabel* lblHint;

    // The number of the grid's current project; empty when there is none.
    QString currentBillID() const;

public slots:
    void btnQueryClick() override;
    void btnAddClick() override;
    void btnEditClick() override;
    void btnDeleteClick() override;
    void openProject(int row);

private:
    // The text of the last search: the editor walks the same rows.
    QString searched_;
    CheckBoxColumn* archivedColumn_;
};
