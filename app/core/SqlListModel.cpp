/*
 * Serves a search result to Qt views one page at a time. open() stores the statement, and reopen()
 * reads the first page and the row count. page() then fetches further pages on demand through the
 * engine's paging clause, keeping a bounded set ordered by last use. orderedStatement() builds the
 * one ORDER BY shared by every page query and by the export statement; it replaces the query's own
 * trailing ORDER BY only when a column sort is chosen. sort() sets the column and calls reopen(),
 * which resets the model; record(), data() and findRow() all read through page().
 */
#include "SqlListModel.h"

#include "SqlDialect.h"
#include "SqlRun.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Picks the dialect from the Qt driver name: a QPSQL prefix means PostgreSQL and QODBC means SQL
// Server. Any other driver, including an empty name, falls back to SQLite.
const SqlDialect& dialectOf(const QSqlDatabase& db) {
    const QString driver = db.driverName();
    if (driver.startsWith("QPSQL"))
        return SqlDialect::forEngine(DbEngine::Postgres);
    if (driver.startsWith("QODBC"))
        return SqlDialect::forEngine(DbEngine::SqlServer);
    return SqlDialect::forEngine(DbEngine::Sqlite);
}

} // namespace

// dialect_ is computed from db_ rather than the moved-from db. This works because db_ is declared
// before dialect_ and so is initialised first.
SqlListModel::SqlListModel(QObject* parent, QSqlDatabase db)
    : QAbstractTableModel(parent), db_(std::move(db)), dialect_(&dialectOf(db_)) {}

QString SqlListModel::withoutTrailingOrderBy(const QString& sql) {
    // The last ORDER BY at the outer level (not in brackets or quotes).
    int depth = 0;
    bool quoted = false;
    int lastOrderBy = -1;
    static const QRegularExpression orderBy(QStringLiteral("^order\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Example: in "select * from t where a in (select b from u order by b) order by a" the inner
    // ORDER BY sits at depth 1 and is skipped, so only the outer one is recorded. A doubled quote
    // inside a literal toggles twice and leaves the state unchanged.
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        // A candidate must start the text or follow whitespace, so a word such as reorder never
        // matches. The regex then needs order, whitespace and by as a whole word.
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0 && (c == 'o' || c == 'O') && (i == 0 || sql[i - 1].isSpace()) &&
                 orderBy.match(QStringView(sql).mid(i)).hasMatch())
            lastOrderBy = i;
    }
    // Everything from the last match to the end is dropped. Without an outer ORDER BY the text
    // comes back unchanged, so callers detect one by comparing strings.
    return lastOrderBy < 0 ? sql : sql.left(lastOrderBy).trimmed();
}

BoundSql SqlListModel::currentStatement() const {
    return orderedStatement();
}

BoundSql SqlListModel::orderedStatement() const {
    // By position: a column name may be ambiguous in a join of two tables.
    // The first column settles ties, so that pages follow one order.
    QString order;
    // SQL columns count from 1. Sorting column 2 descending gives " ORDER BY 3 DESC, 1", while
    // column 0 gives " ORDER BY 1 ASC" with no tie clause, since the first column already leads.
    if (sortColumn_ >= 0)
        order = QStringLiteral(" ORDER BY %1 %2")
                    .arg(sortColumn_ + 1)
                    .arg(sortOrder_ == Qt::AscendingOrder ? "ASC" : "DESC");
    if (sortColumn_ > 0)
        order += ", 1";
    // Even with no column chosen, some ORDER BY is always produced, because the OFFSET ... FETCH
    // paging clause appended after it on SQL Server requires one.
    if (sortColumn_ < 0) {
        // The query's own order, when it has one, else the first column.
        const QString text = withoutTrailingOrderBy(base_.text());
        // A difference after stripping means the query ended in its own ORDER BY, which is then
        // kept with its bound values.
        if (text != base_.text())
            return base_;
        order = QStringLiteral(" ORDER BY 1");
    }
    return BoundSql(withoutTrailingOrderBy(base_.text()) + order, base_.values());
}

bool SqlListModel::open(const BoundSql& query, QString* error) {
    base_ = query;
    // A new query drops any earlier column sort, so the query's own order applies first.
    sortColumn_ = -1;
    return reopen(error);
}

bool SqlListModel::reopen(QString* error) {
    beginResetModel();
    // Every cached page is discarded, because the statement or its order may have changed.
    pages_.clear();
    pageUse_.clear();
    open_ = false;
    rows_ = 0;
    QString reason;
    QSqlQuery first(db_);
    first.setForwardOnly(true);
    // The first page also supplies the column layout, even when it returns no rows.
    bool ok = RunBound(first, orderedStatement() + dialect_->page(0, kPageRows), &reason);
    QList<QSqlRecord> rows;
    if (ok) {
        layout_ = first.record();
        while (first.next())
            rows << first.record();
        rows_ = static_cast<int>(rows.size());
    }
    // A result that fits on its first page is counted by reading it, so that
    // a search that has to read the whole table for a few rows reads it once.
    QSqlQuery count(db_);
    // Only a full first page can mean more rows follow. 120 rows give rows_ 120 with no second
    // query, while 500 rows trigger the COUNT(*).
    if (ok && rows.size() >= kPageRows) {
        count.setForwardOnly(true);
        // The count wraps the query without its trailing ORDER BY, which cannot change a count.
        const BoundSql counting("SELECT COUNT(*) FROM (" + withoutTrailingOrderBy(base_.text()) +
                                    ") counted",
                                base_.values());
        ok = RunBound(count, counting, &reason) && count.next();
        // The rows of the first page show even when some went before the count.
        if (ok)
            rows_ = std::max(count.value(0).toInt(), rows_);
    }
    if (ok) {
        pages_.insert(0, rows);
        pageUse_ << 0;
        open_ = true;
    } else {
        // Clearing the layout makes columnCount() 0 as well. When the count ran but returned no
        // row, reason stays empty, so the count query's own error text is reported.
        layout_ = QSqlRecord();
        rows_ = 0;
        if (error)
            *error = reason.isEmpty() ? count.lastError().text() : reason;
    }
    endResetModel();
    return ok;
}

void SqlListModel::close() {
    // Unlike a failed reopen(), this keeps base_, the sort settings and the header titles, so
    // reopen() can run the same query again.
    beginResetModel();
    pages_.clear();
    pageUse_.clear();
    layout_ = QSqlRecord();
    open_ = false;
    rows_ = 0;
    endResetModel();
}

// A cache miss runs the ordered statement at offset number × kPageRows; for example, page 3 reads
// rows 1500 to 1999. A database error returns nullptr and caches nothing.
const QList<QSqlRecord>* SqlListModel::page(int number) const {
    auto it = pages_.find(number);
    if (it == pages_.end()) {
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        if (!RunBound(q, orderedStatement() + dialect_->page(qint64(number) * kPageRows, kPageRows),
                      nullptr))
            return nullptr;
        QList<QSqlRecord> rows;
        while (q.next())
            rows << q.record();
        // At kKeptPages pages, the front of pageUse_ (the least recently used page) is evicted
        // before the new page goes in, so the cache never exceeds that count.
        if (pages_.size() >= kKeptPages) {
            pages_.remove(pageUse_.takeFirst());
        }
        it = pages_.insert(number, rows);
    } else {
        // A cache hit moves the page to the back of pageUse_, marking it most recently used.
        pageUse_.removeOne(number);
    }
    pageUse_ << number;
    return &it.value();
}

int SqlListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int SqlListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : layout_.count();
}

QSqlRecord SqlListModel::record(int row) const {
    if (row < 0 || row >= rows_)
        return {};
    // Row 1234 lies on page 2 at position 234. The pointer is used at once, before another page()
    // call can change pages_.
    const QList<QSqlRecord>* rows = page(row / kPageRows);
    const int at = row % kPageRows;
    // A row deleted since the count leaves the page short.
    return rows && at < rows->size() ? rows->at(at) : QSqlRecord();
}

QVariant SqlListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return record(index.row()).value(index.column());
}

QVariant SqlListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        // A title set by setHeaderData wins over the field name. It survives reopen() and close(),
        // since neither clears titles_.
        if (titles_.contains(section))
            return titles_.value(section);
        if (section >= 0 && section < layout_.count())
            return layout_.fieldName(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool SqlListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                 int role) {
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    // Any section is accepted, even one beyond the current columns.
    titles_.insert(section, value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

void SqlListModel::sort(int column, Qt::SortOrder order) {
    // A closed model or a column outside the layout leaves the sort unchanged. Otherwise reopen()
    // rereads from the first page in the new order and discards any error.
    if (!open_ || column < 0 || column >= columnCount())
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    reopen();
}

int SqlListModel::findRow(const QString& field, const QVariant& value) const {
    const int column = layout_.indexOf(field);
    if (column < 0)
        return -1;
    const QString wanted = value.toString();
    // The scan goes through record(), so it may read every page from the database and evict cached
    // ones. Values are compared as strings, so 7 and "7" match.
    for (int row = 0; row < rows_; ++row)
        if (record(row).value(column).toString() == wanted)
            return row;
    return -1;
}
