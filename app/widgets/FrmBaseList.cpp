#include "FrmBaseList.h"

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

namespace {
// A column never grows wider than this by its contents: a long remark would
// push the others out of sight.
constexpr int kWidestColumn = 420;
constexpr int kColumnPadding = 15;
} // namespace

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
    dbgrdh->verticalHeader()->setDefaultSectionSize(dbgrdh->fontMetrics().height() + 8);
    dbgrdh->verticalHeader()->hide();
    // Record 1, 3, 5 … on the base colour, 2, 4, 6 … on the alternate one.
    dbgrdh->setAlternatingRowColors(true);
    QPalette p = dbgrdh->palette();
    p.setColor(QPalette::Base, oddRowColor());
    p.setColor(QPalette::AlternateBase, evenRowColor());
    dbgrdh->setPalette(p);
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
    pnlTopLayout->addStretch(1);
    return row;
}

QSqlRecord TBaseListForm::fields() const {
    if (auto* query = qobject_cast<QSqlQueryModel*>(model_))
        return query->record();
    if (auto* list = qobject_cast<SqlListModel*>(model_))
        return list->record();
    return {};
}

void TBaseListForm::showEvent(QShowEvent* event) {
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
        applyColumns();
        sizeColumnsToContents();
    });
    applyColumns();
}

void TBaseListForm::setColumns(const GridColumns& columns) {
    columns_ = columns;
    applyColumns();
}

void TBaseListForm::applyColumns() {
    if (!model_ || columns_.isEmpty())
        return;
    const QSqlRecord fields = this->fields();
    QHeaderView* header = dbgrdh->horizontalHeader();
    for (int c = 0; c < fields.count(); ++c)
        dbgrdh->setColumnHidden(c, true);
    int visual = 0;
    for (const GridColumn& column : columns_) {
        const int logical = fields.indexOf(column.field);
        if (logical < 0)
            continue;
        model_->setHeaderData(logical, Qt::Horizontal, column.title);
        dbgrdh->setColumnHidden(logical, false);
        header->moveSection(header->visualIndex(logical), visual++);
    }
}

GridColumns TBaseListForm::visibleColumns() const {
    GridColumns shown;
    if (!model_)
        return shown;
    const QSqlRecord fields = this->fields();
    const QHeaderView* header = dbgrdh->horizontalHeader();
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
    if (!model_)
        return;
    dbgrdh->resizeColumnsToContents();
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!dbgrdh->isColumnHidden(c))
            dbgrdh->setColumnWidth(
                c, std::min(dbgrdh->columnWidth(c) + kColumnPadding, kWidestColumn));
}

int TBaseListForm::currentRow() const {
    const QModelIndex current = dbgrdh->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TBaseListForm::selectRow(int row) {
    if (!model_ || row < 0 || row >= model_->rowCount()) {
        dbgrdh->setCurrentIndex({});
        return;
    }
    int column = 0;
    while (column < model_->columnCount() && dbgrdh->isColumnHidden(column))
        ++column;
    dbgrdh->setCurrentIndex(model_->index(row, column));
    dbgrdh->selectRow(row);
}

void TBaseListForm::showAsPicker(const QSize& size) {
    maximised_ = false;
    resize(size);
    dbgrdh->horizontalHeader()->setStretchLastSection(true);
}
