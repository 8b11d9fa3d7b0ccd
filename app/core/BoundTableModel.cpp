/*
 * Extends Qt's table model so that the row filter travels as bound SQL. select() builds its
 * statement through boundSelect(), which takes the column list and ORDER BY from
 * selectStatement(), puts the stored condition in as the WHERE clause and runs the result with
 * RunBound. selectStatement() leaves excluded columns out of the column list it reads from the
 * database's record of the table. Edits stay pending until submitAll or submitAllInTransaction
 * writes them.
 */
#include "BoundTableModel.h"

#include "SqlRun.h"
#include "SqlTableName.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

BoundTableModel::BoundTableModel(QObject* parent, const QSqlDatabase& db)
    : QSqlTableModel(parent, db) {
    // Manual submit keeps every edit pending until a submit, so submitAllInTransaction can write
    // them all inside one transaction.
    setEditStrategy(OnManualSubmit);
}

void BoundTableModel::setTable(const QString& tableName) {
    QSqlTableModel::setTable(SqlTableName::resolve(database(), tableName));
}

void BoundTableModel::setBoundFilter(const BoundSql& condition) {
    filter_ = condition;
}

QString BoundTableModel::selectStatement() const {
    // With nothing excluded, Qt's own statement serves as it is, with its column list and its
    // order.
    if (excluded_.isEmpty())
        return QSqlTableModel::selectStatement();
    QStringList columns;
    // The names come from the database's record of the table, and the comparison ignores case, so
    // a column listed as 'PHOTO' also excludes 'Photo'.
    const QSqlRecord all = database().record(tableName());
    const QSqlDriver* driver = database().driver();
    for (int i = 0; i < all.count(); ++i) {
        const QString name = all.fieldName(i);
        if (!excluded_.contains(name, Qt::CaseInsensitive))
            columns << driver->escapeIdentifier(name, QSqlDriver::FieldName);
    }
    // No WHERE is written here; boundSelect adds the bound filter between the FROM and the ORDER
    // BY.
    QString text = "SELECT " + columns.join(", ") + " FROM " +
                   driver->escapeIdentifier(tableName(), QSqlDriver::TableName);
    const QString order = orderByClause();
    if (!order.isEmpty())
        text += " " + order;
    return text;
}

BoundSql BoundTableModel::boundSelect() const {
    // Qt's statement without its own filter, with ours in its place.
    QString text = selectStatement();
    const QString order = orderByClause();
    // The ORDER BY is cut off the end so that the WHERE can go before it. For example, 'SELECT a
    // FROM t ORDER BY a ASC' becomes 'SELECT a FROM t', then ' WHERE ' and the filter, then '
    // ORDER BY a ASC'.
    if (!order.isEmpty() && text.endsWith(order))
        text.chop(order.size());
    text = text.trimmed();
    BoundSql sql(text);
    if (!filter_.isEmpty())
        sql += BoundSql(" WHERE ") + filter_;
    if (!order.isEmpty())
        sql += BoundSql(" " + order);
    return sql;
}

bool BoundTableModel::select() {
    if (tableName().isEmpty())
        return false;
    const BoundSql sql = boundSelect();
    // Drops edits not submitted, as Qt's own select does.
    revertAll();
    QSqlQuery q(database());
    QString error;
    if (!RunBound(q, sql, &error)) {
        // The query's error becomes the model's own, so lastError() explains the failure to the
        // caller.
        setLastError(q.lastError());
        return false;
    }
    // The executed query goes to the base query model, which serves the rows from it.
    QSqlQueryModel::setQuery(std::move(q));
    return !lastError().isValid();
}

int BoundTableModel::findRow(const QString& field, const QVariant& value) {
    const int column = fieldIndex(field);
    if (column < 0)
        return -1;
    const QString wanted = value.toString();
    // Rows are scanned in order, and a further batch is fetched only when the scan reaches the end
    // of the loaded rows. Values are compared as text, so the number 5 matches "5".
    for (int row = 0;; ++row) {
        while (row >= rowCount() && canFetchMore())
            fetchMore();
        if (row >= rowCount())
            return -1;
        if (data(index(row, column)).toString() == wanted)
            return row;
    }
}

bool BoundTableModel::submitAllInTransaction(QString* error) {
    QSqlDatabase db = database();
    if (!BeginTransaction(db, error))
        return false;
    const bool ok = submitAll();
    if (!ok && error)
        *error = lastError().text();
    // When the submit failed, error already holds its reason; true comes back only when
    // FinishTransaction succeeds.
    if (FinishTransaction(db, ok, error))
        return true;
    // Rows are read again only after a submit that succeeded; a failed submit leaves the model as
    // it was.
    if (ok)
        select(); // the commit failed: show what the database holds
    return false;
}
