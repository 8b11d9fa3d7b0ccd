#pragma once

#include "FrmBaseEdit.h"
#include "GridColumn.h"

class QFrame;
class QHBoxLayout;
class QTableView;
class QVBoxLayout;

// The master/detail window: the master record in a top panel, its detail
// rows in a grid below, and a bottom panel. The detail rows follow the
// master record. Leaving a record or the window with detail changes not yet
// written asks whether to write them first.
class TBaseBillForm : public TBaseEditForm {
    Q_OBJECT
public:
    // detailTable's rows whose detailKey equals the master's masterKey.
    TBaseBillForm(QWidget* parent, BoundTableModel* master, const QString& masterKey,
                  const QString& detailTable, const QString& detailKey);

    QFrame* pnlTop;
    QVBoxLayout* pnlTopLayout;
    QTableView* dbgrdhDetail;
    QFrame* pnlBottom;
    QHBoxLayout* pnlBottomLayout;

    BoundTableModel* detail() const { return detail_; }
    // The master record's key, or empty when there is none.
    QString masterKeyValue() const;

    // Reads the detail rows of the current master record again.
    bool openDetail();
    // Detail changes are kept until written as a whole (the default), or
    // written as soon as a field changes.
    void setDetailPostsAtOnce(bool atOnce);
    // Titles and order of the detail grid's shown columns; the rest is hidden.
    void setDetailColumns(const GridColumns& columns);
    // The detail grid's column of a field (matched without regard to case), or -1.
    int detailColumn(const QString& field) const;

    // The question on detail changes not yet written: true when the caller
    // may go on (written, or dropped), false to stay.
    bool confirmDetail();

signals:
    // The detail rows were read again (another master record, a reload).
    void detailOpened();

public slots:
    void btnPriorClick();
    void btnNextClick();
    void btnFirstClick();
    void btnLastClick();

protected:
    void done(int result) override;

private:
    void applyDetailColumns();

    QString masterKey_;
    QString detailKey_;
    BoundTableModel* detail_;
    GridColumns detailColumns_;
    // The master key the detail rows were read for.
    QString openedFor_;
    bool detailOpened_ = false;
};
