#include "SqlListModel.h"

#include "SqlRun.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

SqlListModel::SqlListModel(QObject* parent, QSqlDatabase db)
    : QSqlQueryModel(parent), db_(std::move(db)) {}

QString SqlListModel::withoutTrailingOrderBy(const QString& sql) {
    // The last ORDER BY at the outer level (not in brackets or quotes).
    int depth = 0;
    bool quoted = false;
    int lastOrderBy = -1;
    static const QRegularExpression orderBy(QStringLiteral("^order\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0 && (c == 'o' || c == 'O') && (i == 0 || sql[i - 1].isSpace()) &&
                 orderBy.match(QStringView(sql).mid(i)).hasMatch())
            lastOrderBy = i;
    }
    return lastOrderBy < 0 ? sql : sql.left(lastOrderBy).trimmed();
}

BoundSql SqlListModel::currentStatement() const {
    if (sortColumn_ < 0)
        return base_;
    // By position: a column name may be ambiguous in a join of two tables.
    return BoundSql(withoutTrailingOrderBy(base_.text()) +
                        QStringLiteral(" ORDER BY %1 %2")
                            .arg(sortColumn_ + 1)
                            .arg(sortOrder_ == Qt::AscendingOrder ? "ASC" : "DESC"),
                    base_.values());
}

bool SqlListModel::open(const BoundSql& query, QString* error) {
    base_ = query;
    sortColumn_ = -1;
    return reopen(error);
}

bool SqlListModel::reopen(QString* error) {
    QSqlQuery q(db_);
    QString reason;
    if (!RunBound(q, currentStatement(), &reason)) {
        clear();
        open_ = false;
        if (error)
            *error = reason;
        return false;
    }
    setQuery(std::move(q));
    open_ = !lastError().isValid();
    if (!open_ && error)
        *error = lastError().text();
    return open_;
}

void SqlListModel::close() {
    clear();
    open_ = false;
}

void SqlListModel::sort(int column, Qt::SortOrder order) {
    if (!open_ || column < 0 || column >= columnCount())
        return;
    // Qt's model keeps the column titles a window set: they are kept here too.
    QList<QVariant> titles;
    for (int c = 0; c < columnCount(); ++c)
        titles << headerData(c, Qt::Horizontal);
    sortColumn_ = column;
    sortOrder_ = order;
    reopen();
    for (int c = 0; c < titles.size() && c < columnCount(); ++c)
        setHeaderData(c, Qt::Horizontal, titles[c]);
}

int SqlListModel::findRow(const QString& field, const QVariant& value) {
    const int column = record().indexOf(field);
    if (column < 0)
        return -1;
    const QString wanted = value.toString();
    for (int row = 0;; ++row) {
        while (row >= rowCount() && canFetchMore())
            fetchMore();
        if (row >= rowCount())
            return -1;
        if (data(index(row, column)).toString() == wanted)
            return row;
    }
}
