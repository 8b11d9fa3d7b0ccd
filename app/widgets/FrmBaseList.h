#pragma once

#include "GridColumn.h"

#include <QDialog>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QAbstractItemModel;
class QSqlRecord;
class QTableView;
class QVBoxLayout;

// The list window most lists are built on: a top panel that moves the window
// when dragged and a grid over the window's result, maximised. Rows are
// painted on alternating backgrounds, a column title sorts the whole result
// by that column, and the columns are sized to their contents.
class TBaseListForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaseListForm(QWidget* parent = nullptr);

    QFrame* pnlTop;
    QHBoxLayout* pnlTopLayout;
    QTableView* dbgrdh;

    // The grid's result; the window does not own it unless it is its parent.
    // A query or table model, or the paged list of a search.
    void setGridModel(QAbstractItemModel* model);
    QAbstractItemModel* gridModel() const { return model_; }
    // Titles and order of the shown columns, applied whenever the result is
    // read again.
    void setColumns(const GridColumns& columns);
    // The shown columns in the order the grid shows them.
    GridColumns visibleColumns() const;
    void sizeColumnsToContents();
    // The current row of the grid, or -1.
    int currentRow() const;
    void selectRow(int row);

    // The background of unselected cells: odd records, even records.
    static QColor oddRowColor();
    static QColor evenRowColor();

protected:
    void showEvent(QShowEvent* event) override;
    // A query box in the top panel: its caption, the box and "查询".
    struct QueryRow {
        QLabel* label;
        QLineEdit* box;
        QPushButton* button;
    };
    QueryRow addQueryRow(const QString& caption);
    // Where a descendant puts its tool bar, above the top panel.
    QVBoxLayout* bodyLayout() const { return body_; }
    // A picker is a small window over the one it serves, not a maximised
    // list: it keeps its size and its last column takes the spare width.
    void showAsPicker(const QSize& size);

private:
    void applyColumns();
    QSqlRecord fields() const;

    QVBoxLayout* body_;
    QAbstractItemModel* model_ = nullptr;
    GridColumns columns_;
    bool shown_ = false;
    bool maximised_ = true;
};
