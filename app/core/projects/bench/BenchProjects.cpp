// Times the project windows' reads on a generated register of 100 000
// experts and 20 000 projects, one line per engine: the project search's
// first screen (all projects, and a search by name), the draw window's
// result list of a project with 500 drawn experts, and the manual
// supplementary draw (opening its pool, its first pick, which also stores
// the pool, and a second pick).
//   bench_projects                         SQLite and, when PANELPICK_TEST_PG
//                                          names a server, PostgreSQL
//   bench_projects --experts N --projects M another size
#include "DMsys.h"
#include "DrawEngine.h"
#include "ProjectQuery.h"
#include "RegisterGenerator.h"
#include "ResultListModel.h"
#include "SqlListModel.h"
#include "SqlRun.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

// The rows a maximised list shows at once.
constexpr int kScreenRows = 40;
constexpr int kResultRows = 500;
const QString kBigBill = QStringLiteral("HIS00000001");

double msSince(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

void touchFirstScreen(QAbstractItemModel& model) {
    for (int r = 0; r < std::min(kScreenRows, model.rowCount()); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            model.index(r, c).data();
}

bool fail(const QString& what, const QString& error) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(error));
    return false;
}

bool run(DbEngine engine, int experts, int projects) {
    TestDatabase db(engine);
    if (!db.ok())
        return fail(TestDatabase::engineName(engine), db.error());
    TSysDM& dm = db.dm();
    dm.setCurrentUser("bench");
    QSqlDatabase con = dm.ADOCon();
    QString error;
    RegisterGenerator::Shape shape = RegisterGenerator::benchmark(experts, QDate(2026, 1, 5));
    shape.pastProjects = projects - shape.upcomingProjects;
    if (!RegisterGenerator::fill(con, shape, &error))
        return fail("cannot fill the register", error);
    // One project whose panel grew to 500 through supplementary draws.
    QSqlQuery q(con);
    if (!RunBound(q,
                  "INSERT INTO ProjectList (billid, expertID, expertName, Mobile, Employer, "
                  "specialtyClass, state, ischeck, pf, dialcount, sms, ICNO, reType, reClass) "
                  "SELECT ?, expertID, expertName, Mobile, Employer, specialtyClass, '待联系', 1, "
                  "1, 1, '', '', '', '' FROM expert ORDER BY expertID LIMIT ?",
                  {kBigBill, kResultRows - shape.resultsPerPastProject}, &error))
        return fail("cannot grow the result", error);
    if (engine == DbEngine::Postgres)
        QSqlQuery(con).exec("ANALYZE"); // a statement no server prepares

    SqlListModel search(nullptr, con);
    QElapsedTimer t;
    t.start();
    if (!search.open(ProjectQuery::search(QString()), &error))
        return fail("search", error);
    touchFirstScreen(search);
    const double searchAllMs = msSince(t);
    t.restart();
    if (!search.open(ProjectQuery::search(QStringLiteral("历史项目1999")), &error))
        return fail("search", error);
    touchFirstScreen(search);
    const double searchNameMs = msSince(t);

    t.restart();
    ResultListModel result(nullptr, con, kBigBill);
    if (!result.select())
        return fail("result list", result.lastError().text());
    while (result.canFetchMore())
        result.fetchMore();
    touchFirstScreen(result);
    const double resultMs = msSince(t);
    if (result.rowCount() != kResultRows)
        return fail("result list", QStringLiteral("%1 rows").arg(result.rowCount()));

    DrawEngine& draw = dm.drawEngine();
    const QString bill = RegisterGenerator::upcomingBillID(0);
    t.restart();
    DrawEngine::Outcome outcome = draw.openClassPool(bill, QStringLiteral("经济类"));
    const double poolMs = msSince(t);
    if (!outcome.ok())
        return fail("pool", outcome.message);
    const int poolSize = draw.qryTypeSeek().size();
    double pickMs[2] = {0, 0};
    for (double& ms : pickMs) {
        draw.moveToRandomCandidate();
        t.restart();
        outcome = draw.manualPick(bill, QStringLiteral("经济类"), QStringLiteral("经济类"), {});
        ms = msSince(t);
        if (!outcome.ok())
            return fail("manual pick", outcome.message);
    }
    std::printf("projects engine=%s experts=%d projects=%d search_first_screen_ms=%.1f "
                "search_by_name_ms=%.1f result_list_500_ms=%.1f manual_pool_open_ms=%.1f "
                "manual_pool_size=%d manual_first_pick_ms=%.1f manual_next_pick_ms=%.1f\n",
                qPrintable(TestDatabase::engineName(engine)), experts, projects, searchAllMs,
                searchNameMs, resultMs, poolMs, poolSize, pickMs[0], pickMs[1]);
    std::fflush(stdout);
    return true;
}

int argValue(const QStringList& args, const QString& name, int def) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : def;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int experts = argValue(args, "--experts", 100000);
    const int projects = argValue(args, "--projects", 20000);
    bool ok = run(DbEngine::Sqlite, experts, projects);
    if (TestDatabase::postgresAvailable())
        ok = run(DbEngine::Postgres, experts, projects) && ok;
    return ok ? 0 : 1;
}
