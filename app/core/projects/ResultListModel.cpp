/*
 * Presents one project's ProjectList rows as an editable table model. The constructor fixes table,
 * filter and sort, flags leaves only the fields in editable_ writable, and post submits the
 * buffered edits in one transaction.
 */
#include "ResultListModel.h"

#include <QSqlRecord>

ResultListModel::ResultListModel(QObject* parent, const QSqlDatabase& db, const QString& billID)
    : BoundTableModel(parent, db), billID_(billID) {
    setTable(QStringLiteral("ProjectList"));
    // Edits stay buffered in the model until post submits them.
    setEditStrategy(QSqlTableModel::OnManualSubmit);
    setBoundFilter(BoundSql("billid = ?", {billID}));
    // Drawn order: the grid lists the panel as the draws added it.
    const int id = fieldColumn(QStringLiteral("id"));
    // Without an id column, no sort is set and the rows keep the engine's order.
    if (id >= 0)
        setSort(id, Qt::AscendingOrder);
}

int ResultListModel::fieldColumn(const QString& field) const {
    // Matching ignores case, so "ID" and "id" find the same column. The result is -1 when no
    // column matches.
    const QSqlRecord rec = record();
    for (int i = 0; i < rec.count(); ++i)
        if (rec.fieldName(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ResultListModel::value(int row, const QString& field) const {
    const int column = fieldColumn(field);
    return column < 0 ? QVariant() : data(index(row, column), Qt::EditRole);
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = BoundTableModel::flags(index);
    const QString name = record().fieldName(index.column());
    bool editable = false;
    // Until setEditableFields is called, editable_ is empty and every cell is read-only.
    for (const QString& field : editable_)
        editable = editable || field.compare(name, Qt::CaseInsensitive) == 0;
    return editable ? f : f & ~Qt::ItemIsEditable;
}

bool ResultListModel::post(QString* error) {
    // With nothing pending, post returns true without touching the database.
    return !isDirty() || submitAllInTransaction(error);
}

QStringList ResultListModel::manualStates() {
    return {QStringLiteral("待联系"), QStringLiteral("联系不到"), QStringLiteral("出差"),
            QStringLiteral("没时间"), QStringLiteral("同意参加评标")};
}

bool ResultListModel::isFailedContact(const QString& state) {
    // Any other string counts as failed, the empty string included.
    return state != QStringLiteral("同意参加评标") && state != QStringLiteral("待联系");
}
