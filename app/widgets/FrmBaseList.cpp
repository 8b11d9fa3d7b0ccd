/*
 * Builds the base list dialog: a top panel that drags the window, and a read-only grid with
 * alternating row colours and sortable column titles. setGridModel attaches a result and reapplies
 * the column titles and order, first at once and then after every reset of the model, when it also
 * sizes the columns. fields() gives GridLayout the field names of either a SQL query model or a
 * SqlListModel. The window maximises on its first show unless showAsPicker was called before it.
 */
#include "FrmBaseList.h"

#include "GridLayout.h"
#include "SqlListModel.h"
#include "WindowDragger.h"
#include "WindowPlacement.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

QColor TBaseListForm::oddRowColor() {
    return QColor(247, 254, 255);
}
QColor TBaseListForm::evenRowColor() {
    return QColor(254, 253, 249);
}

TBaseListForm::TBaseListForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("基本列表窗体"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 640);

    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);

    pnlTop = new QFrame(this);
    pnlTop->setFrameShape(QFrame::StyledPanel);
    pnlTopLayout = new QHBoxLayout(pnlTop);
    pnlTopLayout->setContentsMargins(10, 6, 10, 6);
    body_->addWidget(pnlTop);
    auto* dragger = new WindowDragger(this);
    dragger->addHandle(pnlTop);

    dbgrdh = new QTableView(this);
    dbgrdh->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdh->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdh->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row height is the font's line height plus 8 pixels, so a 16-pixel font gives 24-pixel rows.
    dbgrdh->verticalHeader()->setDefaultSectionSize(dbgrdh->fontMetrics().height() + 8);
    dbgrdh->verticalHeader()->hide();
    // Record 1, 3, 5 … on the base colour, 2, 4, 6 … on the alternate one.
    dbgrdh->setAlternatingRowColors(true);
    QPalette p = dbgrdh->palette();
    p.setColor(QPalette::Base, oddRowColor());
    p.setColor(QPalette::AlternateBase, evenRowColor());
    dbgrdh->setPalette(p);
    // A column of -1 leaves no title marked as sorted until the first click.
    dbgrdh->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    dbgrdh->horizontalHeader()->setSortIndicatorShown(true);
    dbgrdh->horizontalHeader()->setHighlightSections(false);
    body_->addWidget(dbgrdh, 1);
}

TBaseListForm::QueryRow TBaseListForm::addQueryRow(const QString& caption) {
    QueryRow row{new QLabel(caption, pnlTop), new QLineEdit(pnlTop),
                 new QPushButton(QStringLiteral("查询"), pnlTop)};
    row.box->setMinimumWidth(320);
    // Enter is the window's to handle, never the dialog's default button.
    row.button->setAutoDefault(false);
    pnlTopLayout->addWidget(row.label);
    pnlTopLayout->addWidget(row.box);
    pnlTopLayout->addWidget(row.button);
    // Each query row adds its own stretch, so a second row is placed after the first row's
    // stretch.
    pnlTopLayout->addStretch(1);
    return row;
}

QSqlRecord TBaseListForm::fields() const {
    // Table models derive from QSqlQueryModel and are caught here too. Any other model gives an
    // empty record, so no field names reach GridLayout.
    if (auto* query = qobject_cast<QSqlQueryModel*>(model_))
        return query->record();
    if (auto* list = qobject_cast<SqlListModel*>(model_))
        return list->record();
    return {};
}

void TBaseListForm::showEvent(QShowEvent* event) {
    // shown_ limits the maximising to the first show. Later shows keep whatever size the user
    // left.
    if (!shown_) {
        shown_ = true;
        if (maximised_)
            MaximiseOnScreen(this);
    }
    QDialog::showEvent(event);
}

void TBaseListForm::setGridModel(QAbstractItemModel* model) {
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    dbgrdh->setModel(model);
    // Set after the model, so that a click on a title is the first sort.
    dbgrdh->setSortingEnabled(true);
    // After the view has taken the new result in.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // Titles, order and widths are set again because a reset may bring new columns or wider
        // contents.
        applyColumns();
        sizeColumnsToContents();
    });
    // Applied at once as well, for a model that already holds rows.
    applyColumns();
}

void TBaseListForm::setColumns(const GridColumns& columns) {
    columns_ = columns;
    applyColumns();
}

void TBaseListForm::applyColumns() {
    GridLayout::showColumns(dbgrdh, model_, fields(), columns_);
}

GridColumns TBaseListForm::visibleColumns() const {
    GridColumns shown;
    if (!model_)
        return shown;
    const QSqlRecord fields = this->fields();
    const QHeaderView* header = dbgrdh->horizontalHeader();
    // Walking in visual order follows columns the user dragged. If column 3 is moved to the front,
    // visual 0 gives logical 3. Columns past the record's field count are skipped, so a model with
    // an empty record yields an empty list.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical) || logical >= fields.count())
            continue;
        shown.append(
            {fields.fieldName(logical), model_->headerData(logical, Qt::Horizontal).toString()});
    }
    return shown;
}

void TBaseListForm::sizeColumnsToContents() {
    if (model_)
        GridLayout::sizeToContents(dbgrdh);
}

int TBaseListForm::currentRow() const {
    const QModelIndex current = dbgrdh->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TBaseListForm::selectRow(int row) {
    // A row out of range, or no model, clears the current cell instead of selecting anything.
    if (!model_ || row < 0 || row >= model_->rowCount()) {
        dbgrdh->setCurrentIndex({});
        return;
    }
    int column = 0;
    // The current cell is put on the first column that is not hidden, so it never sits on a hidden
    // column.
    while (column < model_->columnCount() && dbgrdh->isColumnHidden(column))
        ++column;
    dbgrdh->setCurrentIndex(model_->index(row, column));
    dbgrdh->selectRow(row);
}

void TBaseListForm::showAsPicker(const QSize& size) {
    // This takes effect only before the first show, since maximised_ is read just once.
    maximised_ = false;
    resize(size);
    dbgrdh->horizontalHeader()->setStretchLastSection(true);
}
