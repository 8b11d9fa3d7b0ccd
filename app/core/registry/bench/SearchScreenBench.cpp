/*
 * Times the expert search on a filled register. For each of six filters it opens one list model
 * five times, reads the first screen after each open, and prints the median and fastest times with
 * the row count. It then asks the engine for the plan of the first page that model reads.
 * `touchFirstScreen` makes the model fetch what a view would show, so the timer covers that work.
 * `withValues` and `planOf` serve the plan step: SQLite explains the bound statement, while
 * PostgreSQL gets the values written into the text.
 */
#include "SearchScreenBench.h"

#include "ExpertQuery.h"
#include "RegisterGenerator.h"
#include "SqlDialect.h"
#include "SqlListModel.h"
#include "SqlRun.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

namespace {

// The statement with its values written in, for an engine that plans no
// prepared EXPLAIN (PostgreSQL). The values are the benchmark's own.
QString withValues(const BoundSql& statement) {
    QString text;
    qsizetype next = 0;
    bool quoted = false;
    // Each single quote flips `quoted`, so a doubled quote inside a literal flips twice and stays
    // inside it. A `?` within a literal is copied as text and takes no value.
    for (const QChar c : statement.text()) {
        if (c == '\'')
            quoted = !quoted;
        if (c != '?' || quoted) {
            text += c;
            continue;
        }
        // Placeholders take the statement's values in order, one per `?` found outside quotes.
        const QVariant value = statement.values().value(next++);
        // Strings are quoted with their inner quotes doubled, so O'Hara becomes 'O''Hara'. Other
        // values are written by `toString`, so 3 becomes 3.
        text += value.typeId() == QMetaType::QString
                    ? "'" + value.toString().replace("'", "''") + "'"
                    : value.toString();
    }
    return text;
}

// The plan of the statement, one line per step.
QStringList planOf(const QSqlDatabase& db, DbEngine engine, const BoundSql& statement) {
    QSqlQuery q(db);
    QString error;
    // SQLite prefixes `EXPLAIN QUERY PLAN` to the bound statement and runs it prepared. PostgreSQL
    // runs plain `EXPLAIN` on the text with the values written in.
    const bool ok = engine == DbEngine::Sqlite
                        ? RunBound(q, BoundSql("EXPLAIN QUERY PLAN ") + statement, &error)
                        : q.exec("EXPLAIN " + withValues(statement));
    // A failed plan comes back as one line holding the message: `RunBound`'s error if it gave one,
    // otherwise the driver's last error.
    if (!ok)
        return {error.isEmpty() ? q.lastError().text() : error};
    // SQLite gives id, parent, notused, detail; PostgreSQL one text column.
    const int detail = q.record().count() - 1;
    QStringList lines;
    while (q.next())
        lines << q.value(detail).toString();
    return lines;
}

} // namespace

// Reads every column of at most `kScreenRows` rows, so a result of 12 rows reads 12 and one of 100
// 000 reads 40.
void touchFirstScreen(SqlListModel& model) {
    for (int r = 0; r < std::min(kScreenRows, model.rowCount()); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            model.index(r, c).data();
}

void benchSearchFirstScreen(const QSqlDatabase& db, DbEngine engine, int experts) {
    struct Case {
        const char* name;
        ExpertFilter filter;
    };
    const QList<Case> cases{
        {"everything", {}},
        {"name", {.text = QStringLiteral("张建")}},
        {"initials", {.text = QStringLiteral("ZJ")}},
        {"number", {.text = RegisterGenerator::expertID(experts / 2)}},
        {"specialty", {.specialtyKey = RegisterGenerator::specialtyID(3)}},
        {"all_boxes",
         {.text = QStringLiteral("张"),
          .specialtyKey = RegisterGenerator::specialtyID(3),
          .industry = RegisterGenerator::industryName(1),
          .city = QStringLiteral("南京"),
          .expertClass = QStringLiteral("技术类")}},
    };
    // The median of a few runs: one run on a busy machine says little.
    constexpr int kRuns = 5;
    for (const Case& c : cases) {
        // One model per case is reopened on each run, and its row count after the last run is the
        // one printed.
        SqlListModel model(nullptr, db);
        QList<double> times;
        for (int run = 0; run < kRuns; ++run) {
            QString error;
            QElapsedTimer t;
            t.start();
            // A failed open abandons this case and every case after it.
            if (!model.open(ExpertQuery::search(c.filter), &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return;
            }
            touchFirstScreen(model);
            times << t.nsecsElapsed() / 1e6;
        }
        // After sorting, index `kRuns / 2` (2 of 0–4) is the median of five and the first entry is
        // the fastest.
        std::sort(times.begin(), times.end());
        std::printf("expert_search engine=%s experts=%d case=%s rows=%d first_screen_ms=%.1f "
                    "fastest_ms=%.1f\n",
                    qPrintable(TestDatabase::engineName(engine)), experts, c.name, model.rowCount(),
                    times[kRuns / 2], times.first());
        // The plan is asked for the model's last statement cut to its first page of `kPageRows`,
        // so it shows what opening the list reads rather than the whole result.
        const BoundSql page = model.currentStatement() +
                              SqlDialect::forEngine(engine).page(0, SqlListModel::kPageRows);
        for (const QString& line : planOf(db, engine, page))
            std::printf("  plan: %s\n", qPrintable(line));
    }
    std::fflush(stdout);
}
