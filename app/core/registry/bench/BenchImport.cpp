// Times the expert import: workbooks of 10 000 experts, each naming two
// evaluation specialties, as .xlsx and as .xls, read and imported into a
// fresh register; one line per engine and format with the rows per second.
// Then the expert search's first screen on a register of 100 000 experts.
//   bench_import                   SQLite and, when PANELPICK_TEST_PG names a
//                                  server, PostgreSQL
//   bench_import --experts 2000    another sheet size (the .xls format holds
//                                  65 535 rows below its headings)
#include "DMsys.h"
#include "ExpertImport.h"
#include "RegisterGenerator.h"
#include "RegisterSizeArgument.h"
#include "SearchScreenBench.h"
#include "SqlRun.h"
#include "TestDatabase.h"
#include "Workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

// Top-level specialties (each also has children, which the cells do not
// name): a cell naming two of them gives exactly two links.
constexpr int kRoots = 50;
constexpr int kChildrenPerRoot = 10;

const QStringList kSurnames{"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
const QStringList kGiven{"建国", "海燕", "志强", "丽华", "文杰", "秀英", "晓东", "明伟"};
const QStringList kClasses{"技术类", "经济类", "造价类"};

QString rootName(int n) {
    return QStringLiteral("评标专业%1").arg(n + 1, 2, 10, QChar('0'));
}

// The sheet as the import expects it: headings, then one row per expert. A
// cell is a number where users usually leave one: the mobile number.
struct Cell {
    QString text;
    bool number = false;
};
using Sheet = QList<QList<Cell>>;

Sheet makeSheet(int experts) {
    Sheet sheet;
    QList<Cell> headings;
    for (const char* h : {"专家姓名", "工作单位", "性别", "职称", "职务", "城市", "身份证号码",
                          "固定电话", "移动电话", "专家类别", "专家行业", "专家专业"})
        headings << Cell{QString::fromUtf8(h)};
    sheet << headings;
    for (int i = 0; i < experts; ++i) {
        const QString specialties = rootName(i % kRoots) + "；" + rootName((i * 7 + 3) % kRoots);
        sheet << QList<Cell>{
            {kSurnames[i % kSurnames.size()] + kGiven[(i / 10) % kGiven.size()]},
            {QStringLiteral("第%1设计研究院").arg(i % 500 + 1)},
            {i % 3 ? QStringLiteral("男") : QStringLiteral("女")},
            {QStringLiteral("高级工程师")},
            {QStringLiteral("总工")},
            {QStringLiteral("南京")},
            {QStringLiteral("3201021980%1").arg(i, 8, 10, QChar('0'))},
            {QStringLiteral("N025%1").arg(i, 8, 10, QChar('0'))},
            {QString::number(13800000000LL + i), true},
            {kClasses[i % kClasses.size()]},
            {QStringLiteral("建筑工程")},
            {specialties},
        };
    }
    return sheet;
}

bool writeXlsx(const Sheet& sheet, const QString& path) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, "专家");
    for (int r = 0; r < sheet.size(); ++r)
        for (int c = 0; c < sheet[r].size(); ++c) {
            const Cell& cell = sheet[r][c];
            if (cell.number)
                worksheet_write_number(ws, r, c, cell.text.toDouble(), nullptr);
            else
                worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), nullptr);
        }
    return workbook_close(wb) == LXW_NO_ERROR;
}

// Perl's Spreadsheet::WriteExcel writes the Excel 97-2003 format; it takes
// the sheet as tab-separated UTF-8, a leading "#" marking a number cell.
const char* const kWriteXls = R"(
use strict; use utf8; use Spreadsheet::WriteExcel;
open(my $in, '<:encoding(UTF-8)', $ARGV[0]) or die $!;
my $wb = Spreadsheet::WriteExcel->new($ARGV[1]) or die $!;
my $ws = $wb->add_worksheet("\x{4e13}\x{5bb6}");
my $r = 0;
while (my $line = <$in>) {
    chomp $line;
    my @cells = split /\t/, $line, -1;
    for my $c (0 .. $#cells) {
        my $v = $cells[$c];
        if ($v =~ /^#(\d+)$/) { $ws->write_number($r, $c, $1); }
        else { $ws->write_string($r, $c, $v); }
    }
    $r++;
}
$wb->close() or die $!;
)";

bool writeXls(const Sheet& sheet, const QString& path, const QString& work) {
    const QString tsv = work + "/sheet.tsv";
    QFile f(tsv);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    for (const QList<Cell>& row : sheet) {
        QStringList cells;
        for (const Cell& cell : row)
            cells << (cell.number ? "#" + cell.text : cell.text);
        out << cells.join('\t') << '\n';
    }
    f.close();
    QProcess perl;
    perl.start("perl", {"-e", kWriteXls, tsv, path});
    if (!perl.waitForFinished(600000) || perl.exitCode() != 0) {
        std::fprintf(stderr, "perl: %s\n", perl.readAllStandardError().constData());
        return false;
    }
    return true;
}

bool fillCatalogue(QSqlDatabase con, QString* error) {
    if (!BeginTransaction(con, error))
        return false;
    QSqlQuery q(con);
    bool ok = q.prepare("INSERT INTO SpecialityClass (pr_ID, Pr_parent, pr_name) VALUES (?, ?, ?)");
    int key = 1;
    for (int r = 0; ok && r < kRoots; ++r) {
        const int root = key++;
        ok = RunPrepared(q, {root, nullInt(), rootName(r)}, error);
        for (int c = 0; ok && c < kChildrenPerRoot; ++c)
            ok = RunPrepared(q, {key++, root, QStringLiteral("子专业%1").arg(c + 1)}, error);
    }
    return FinishTransaction(con, ok, error);
}

bool run(DbEngine engine, const QString& format, const QString& path, int experts) {
    TestDatabase db(engine);
    if (!db.ok()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(TestDatabase::engineName(engine)),
                     qPrintable(db.error()));
        return false;
    }
    QSqlDatabase con = db.dm().ADOCon();
    QString error;
    if (!fillCatalogue(con, &error)) {
        std::fprintf(stderr, "catalogue: %s\n", qPrintable(error));
        return false;
    }

    QElapsedTimer t;
    t.start();
    const std::unique_ptr<Workbook> workbook = Workbook::open(path, &error);
    SheetTable sheet;
    if (!workbook || !workbook->readSheet(workbook->sheetNames().value(0), &sheet, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    const double readMs = t.nsecsElapsed() / 1e6;

    t.restart();
    const ExpertImport::Outcome out = ExpertImport(con).run(sheet);
    const double importS = t.nsecsElapsed() / 1e9;
    if (!out.error.isEmpty() || out.experts != experts || out.links != 2 * experts) {
        std::fprintf(stderr, "import: %d experts, %d links, %d refused %s %s\n", out.experts,
                     out.links, out.refused, qPrintable(out.error), qPrintable(out.lastRowError));
        return false;
    }
    std::printf("import engine=%s format=%s experts=%d links=%d read_ms=%.1f import_s=%.2f "
                "rows_per_s=%.0f\n",
                qPrintable(TestDatabase::engineName(engine)), qPrintable(format), out.experts,
                out.links, readMs, importS, experts / importS);
    std::fflush(stdout);

    return true;
}

// The search that follows an import, on a register the size offices reach:
// the first screen of a name query and the other searches, over 100 000
// generated experts.
bool searchScreen(DbEngine engine) {
    constexpr int kRegister = 100000;
    TestDatabase db(engine);
    QString error;
    if (!db.ok() ||
        !RegisterGenerator::fill(
            db.dm().ADOCon(), RegisterGenerator::benchmark(kRegister, QDate(2026, 1, 5)), &error)) {
        std::fprintf(stderr, "search register: %s%s\n", qPrintable(db.error()), qPrintable(error));
        return false;
    }
    benchSearchFirstScreen(db.dm().ADOCon(), engine, kRegister);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int experts = registerSizeArgument(app.arguments(), 10000);
    if (experts < 1 || experts > 65535) {
        std::fprintf(stderr, "--experts takes 1 to 65535\n");
        return 2;
    }

    QTemporaryDir work;
    const Sheet sheet = makeSheet(experts);
    const QString xlsx = work.path() + "/experts.xlsx";
    const QString xls = work.path() + "/experts.xls";
    if (!writeXlsx(sheet, xlsx) || !writeXls(sheet, xls, work.path())) {
        std::fprintf(stderr, "cannot write the workbooks\n");
        return 1;
    }

    bool ok = true;
    QList<DbEngine> engines{DbEngine::Sqlite};
    if (TestDatabase::postgresAvailable())
        engines << DbEngine::Postgres;
    for (DbEngine engine : engines) {
        ok = run(engine, "xlsx", xlsx, experts) && ok;
        ok = run(engine, "xls", xls, experts) && ok;
        ok = searchScreen(engine) && ok;
    }
    return ok ? 0 : 1;
}
