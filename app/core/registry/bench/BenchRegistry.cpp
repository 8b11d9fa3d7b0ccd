// Times the expert list on a generated register of 100 000 experts, one line
// per engine: opening the list to its first screen of rows, sorting it by a
// column, and exporting every row to a workbook, with the memory the export
// added; then the expert search's first screen for the searches the office
// makes, with the plans the engine chose.
//   bench_registry                    SQLite and, when PANELPICK_TEST_PG names
//                                     a server, PostgreSQL
//   bench_registry --experts 20000    another register size
#include "DMsys.h"
#include "GridExport.h"
#include "RegisterGenerator.h"
#include "RegisterSizeArgument.h"
#include "SearchScreenBench.h"
#include "SqlListModel.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <cstdio>

namespace {

// Resident and peak memory of the process, in MiB.
double statusMiB(const char* key) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

bool run(DbEngine engine, int experts) {
    TestDatabase db(engine);
    if (!db.ok()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(TestDatabase::engineName(engine)),
                     qPrintable(db.error()));
        return false;
    }
    QSqlDatabase con = db.dm().ADOCon();
    QString error;
    if (!RegisterGenerator::fill(con, RegisterGenerator::benchmark(experts, QDate(2026, 1, 5)),
                                 &error)) {
        std::fprintf(stderr, "cannot fill the register: %s\n", qPrintable(error));
        return false;
    }

    SqlListModel model(nullptr, con);
    QElapsedTimer t;
    t.start();
    if (!model.open(BoundSql("SELECT * FROM expert"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    touchFirstScreen(model);
    const double openMs = t.nsecsElapsed() / 1e6;

    t.restart();
    model.sort(model.record().indexOf("expertName"), Qt::DescendingOrder);
    touchFirstScreen(model);
    const double sortMs = t.nsecsElapsed() / 1e6;

    const QList<ExportColumn> columns{
        {"expertID", "专家编号"}, {"expertName", "姓名"},    {"sex", "性别"},
        {"Employer", "工作单位"}, {"Mobile", "移动电话"},    {"TEL2", "单位电话"},
        {"title", "职称"},        {"specialty", "所属行业"}, {"specialtyClass", "专业类别"},
        {"City", "所在城市"},     {"birthday", "出生日期"},  {"enabled", "生效"},
    };
    const QString path = db.home().dir() + "/experts.xlsx";
    const double rssBefore = statusMiB("VmRSS:");
    t.restart();
    qint64 rows = 0;
    if (!GridExport::write(con, model.currentStatement(), columns, path, GridExport::Format::Xlsx,
                           &error, {}, &rows)) {
        std::fprintf(stderr, "export: %s\n", qPrintable(error));
        return false;
    }
    const double exportS = t.nsecsElapsed() / 1e9;
    const double peak = statusMiB("VmHWM:");
    std::printf("registry engine=%s experts=%d first_screen_ms=%.1f sort_ms=%.1f "
                "export_s=%.2f export_rows=%lld file_mib=%.1f rss_before_mib=%.1f "
                "peak_rss_mib=%.1f\n",
                qPrintable(TestDatabase::engineName(engine)), experts, openMs, sortMs, exportS,
                static_cast<long long>(rows), QFileInfo(path).size() / 1048576.0, rssBefore, peak);
    std::fflush(stdout);
    benchSearchFirstScreen(con, engine, experts);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int experts = registerSizeArgument(app.arguments(), 100000);
    bool ok = run(DbEngine::Sqlite, experts);
    if (TestDatabase::postgresAvailable())
        ok = run(DbEngine::Postgres, experts) && ok;
    return ok ? 0 : 1;
}
