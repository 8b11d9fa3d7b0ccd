/*
 * Exercises GridExport::write, formatFor, pathFor and fileFilter by exporting real query results
 * and reading the files back. GridExportTest runs on each engine over a small table, created in
 * SetUp, that holds every kind of value a grid shows. ExportFile uses its own in-memory SQLite
 * connection for what does not depend on the engine: cancelling, unwritable folders, a full disk,
 * long text, text that looks like a date, and the row limit. Workbooks are read back by a Python
 * interpreter with openpyxl, by xlsx2csv or by Python's zip reader, and the output is compared as
 * text. A test, or the workbook half of one, is skipped when its reader is not installed.
 */
#include "GridExport.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "SqlRun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using Format = GridExport::Format;
using Rows = std::vector<std::vector<std::string>>;

// Every column of export_probe in query order, with the titles that must form the first row of
// each file; the tests that check every cell use these.
const QList<ExportColumn> kProbeColumns{
    {"id", "编号"},       {"name", "姓名"}, {"mobile", "手机号码"}, {"drawn", "抽取时间"},
    {"born", "出生日期"}, {"note", "备注"}, {"score", "得分"},      {"code", "证件号"}};
// The order by id fixes the row order, so whole files can be compared byte for byte.
const BoundSql kProbeQuery(
    "select id, name, mobile, drawn, born, note, score, code from export_probe order by id");
// Holds a comma, double quotes and a newline, so the CSV writer must quote this field and double
// its quotes.
const QString kNote = QStringLiteral("评标会, 第\"一\"场\n下午");

// Rows numbered 1 to count with a label each, on either engine.
BoundSql numbered(qint64 count) {
    // The count is bound to the one placeholder; a count of 3 gives (1, '行 1'), (2, '行 2'), (3, '行
    // 3'), with i an integer and label text.
    return BoundSql("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                    "select i, '行 ' || i as label from n",
                    {count});
}

QString suffixOf(Format format) {
    return format == Format::Csv ? "csv" : "xlsx";
}

std::string str(const QString& s) {
    return s.toStdString();
}

// Empty when the file cannot be opened, so a missing file fails the caller's comparison rather
// than this helper.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns from this helper only; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Hidden is included so that a leftover temporary file whose name starts with a dot is still
// listed.
QStringList filesIn(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Runs a reader of a written file; its output, or empty with a failure recorded.
QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes Python write its output as UTF-8 whatever the locale, so the Chinese text in the JSON
    // arrives intact.
    env.insert("PYTHONIOENCODING", "utf-8");
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Waits up to 300000 ms. A timeout, a crash or a nonzero exit records a failure with the
    // reader's stderr and returns empty, which then fails the caller's checks.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << str(program) << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

// Debian's python3-openpyxl is in the system's interpreter; a python3 found
// first on the PATH (a pyenv) may lack it.
const QString& openpyxlPython() {
    // The static lambda probes only once per process and tries the absolute path first. An empty
    // result means neither interpreter can import openpyxl, which NEEDS_OPENPYXL turns into a
    // skip.
    static const QString found = [] {
        for (const QString candidate : {"/usr/bin/python3", "python3"}) {
            QProcess p;
            p.start(candidate, {"-c", "import openpyxl"});
            if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit &&
                p.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
}

// The first worksheet as openpyxl reads it: each cell as its Python type, its
// value, its number format unless General and "bold" for a bold font.
const char* const kReadSheet = R"(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
def cell(c):
    text = type(c.value).__name__
    if c.value is not None:
        text += ' ' + str(c.value)
    if c.number_format != 'General':
        text += ' @' + c.number_format
    if c.font.b:
        text += ' bold'
    return text
print(json.dumps({'sheets': wb.sheetnames,
                  'rows': [[cell(c) for c in row] for row in ws.iter_rows()],
                  'widths': [ws.column_dimensions[get_column_letter(i + 1)].width
                             for i in range(ws.max_column)]}, ensure_ascii=False))
)";

// The JSON printed by kReadSheet, decoded: the names of all sheets, each cell as a
// type-value-format string such as "int 1" or "str 张三 bold", and one width per column up to the
// last used one.
struct Sheet {
    std::vector<std::string> names;
    Rows rows;
    std::vector<double> widths;
};

// When run failed, parsing its empty output gives an empty object, so every vector stays empty and
// the caller's comparisons fail.
Sheet readSheet(const QString& path) {
    const QJsonObject o =
        QJsonDocument::fromJson(run(openpyxlPython(), {"-c", kReadSheet, path})).object();
    Sheet sheet;
    for (const QJsonValue& name : o["sheets"].toArray())
        sheet.names.push_back(str(name.toString()));
    for (const QJsonValue& row : o["rows"].toArray()) {
        sheet.rows.emplace_back();
        for (const QJsonValue& cell : row.toArray())
            sheet.rows.back().push_back(str(cell.toString()));
    }
    for (const QJsonValue& width : o["widths"].toArray())
        sheet.widths.push_back(width.toDouble());
    return sheet;
}

// GTEST_SKIP returns from the current function, so this must open a test body to skip the whole
// test.
#define NEEDS_OPENPYXL()                                                                           \
    if (openpyxlPython().isEmpty())                                                                \
    GTEST_SKIP() << "python3-openpyxl is not installed"

// A table shown in a grid, with every kind of value a grid holds, stored the
// way the program stores them on each engine.
class GridExportTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The base fixture may have skipped this engine or failed to connect; no table is made
        // then.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        // Not prepared: PostgreSQL prepares no CREATE TABLE.
        QSqlQuery create(connection());
        // Columns cover integer, text, date-time, date, floating-point and 64-bit integer values,
        // each kind the export handles differently.
        ASSERT_TRUE(create.exec("create table export_probe (id INTEGER, name VARCHAR(40), "
                                "mobile VARCHAR(20), drawn TIMESTAMP, born DATE, "
                                "note VARCHAR(200), score DOUBLE PRECISION, code BIGINT)"))
            << str(create.lastError().text());
        const QString insert = "insert into export_probe values (?, ?, ?, ?, ?, ?, ?, ?)";
        // Typed null QVariants, so each NULL is bound with a type that matches its column.
        const QVariant noTime(QMetaType::fromType<QDateTime>());
        const QVariant noDate(QMetaType::fromType<QDate>());
        const QVariant noNumber(QMetaType::fromType<double>());
        const QVariant noCode(QMetaType::fromType<qlonglong>());
        // Row 1 fills every column, including the note that needs CSV quoting.
        ASSERT_TRUE(
            db->exec(insert, {1, "张三", "13800138000", QDateTime(QDate(2026, 5, 10), QTime(9, 30)),
                              QDate(1980, 5, 1), kNote, 92.5, qlonglong(42)}))
            << str(db->error());
        // Row 2 is NULL everywhere except the text "-5", which must stay text rather than become a
        // number.
        ASSERT_TRUE(
            db->exec(insert, {2, "李四", nullText(), noTime, noDate, "-5", noNumber, noCode}))
            << str(db->error());
        // Row 3 holds a date-time at midnight, which must be written as a date alone; a
        // leading-zero mobile; formula-like text, which must stay text; and an 18-digit integer,
        // longer than a workbook keeps exactly.
        ASSERT_TRUE(
            db->exec(insert, {3, "王五", "0138", QDateTime(QDate(2026, 5, 11), QTime(0, 0)),
                              QDate(1975, 12, 31), "=1+2", 0.1, qlonglong(110101199003071234LL)}))
            << str(db->error());
    }

    QSqlDatabase connection() { return db->dm().ADOCon(); }

    // Clears error first, so a message left by an earlier call cannot satisfy a later check. The
    // format is taken from the name's extension, as the program does.
    bool exportTo(const QString& name, const QList<ExportColumn>& columns = kProbeColumns,
                  const BoundSql& query = kProbeQuery) {
        error.clear();
        return GridExport::write(connection(), query, columns, dir.filePath(name),
                                 GridExport::formatFor(name), &error);
    }

    // Each test gets a fresh temporary folder, so filesIn sees only what this test's exports left.
    QTemporaryDir dir;
    QString error;
};

TEST_P(GridExportTest, WorkbookCellsKeepTheKindOfTheirValues) {
    NEEDS_OPENPYXL();
    ASSERT_TRUE(exportTo("结果.xlsx")) << str(error);
    const Sheet sheet = readSheet(dir.filePath("结果.xlsx"));
    // The workbook must hold exactly one sheet, under this fixed name.
    EXPECT_EQ(sheet.names, std::vector<std::string>{"导出结果"});
    const Rows expected{
        {"str 编号 bold", "str 姓名 bold", "str 手机号码 bold", "str 抽取时间 bold",
         "str 出生日期 bold", "str 备注 bold", "str 得分 bold", "str 证件号 bold"},
        {"int 1", "str 张三", "str 13800138000",
         "datetime 2026-05-10 09:30:00 @yyyy-mm-dd hh:mm:ss",
         "datetime 1980-05-01 00:00:00 @yyyy-mm-dd", "str " + str(kNote), "float 92.5", "int 42"},
        {"int 2", "str 李四", "NoneType", "NoneType", "NoneType", "str -5", "NoneType", "NoneType"},
        // A date-time at midnight is a date; an integer beyond Excel's 15
        // digits is its text, all digits kept.
        {"int 3", "str 王五", "str 0138", "datetime 2026-05-11 00:00:00 @yyyy-mm-dd",
         "datetime 1975-12-31 00:00:00 @yyyy-mm-dd", "str =1+2", "float 0.1",
         "str 110101199003071234"}};
    EXPECT_EQ(sheet.rows, expected);

    // Wide enough for the titles, two units a Chinese character, and for a
    // date-time; a short number's column narrower than a long text's.
    ASSERT_EQ(sheet.widths.size(), 8u);
    // Two width units per title character: "手机号码" has 4 characters, so its column needs a width of
    // at least 8.
    for (size_t c = 0; c < 8; ++c)
        EXPECT_GE(sheet.widths[c], 2.0 * kProbeColumns[c].title.size()) << "column " << c;
    // Column 3 holds a date-time, whose "yyyy-mm-dd hh:mm:ss" form is 19 characters.
    EXPECT_GE(sheet.widths[3], 19.0);
    // The short id column must be narrower than the note column.
    EXPECT_LT(sheet.widths[0], sheet.widths[5]);
}

// Two readers of the formats agree on every value: xlsx2csv renders each
// workbook cell by its number format, which gives back the CSV text.
TEST_P(GridExportTest, WorkbookReadsBackAsTheCsvFile) {
    const QString xlsx2csv = QStandardPaths::findExecutable("xlsx2csv");
    if (xlsx2csv.isEmpty())
        GTEST_SKIP() << "xlsx2csv is not installed";
    ASSERT_TRUE(exportTo("结果.xlsx")) << str(error);
    ASSERT_TRUE(exportTo("结果.csv")) << str(error);
    const QByteArray rendered =
        run(xlsx2csv, {"--lineterminator", R"(\r\n)", dir.filePath("结果.xlsx")});
    // mid(3) drops the CSV file's three-byte UTF-8 BOM, leaving only the rows for comparison.
    EXPECT_EQ(str(QString::fromUtf8(rendered)),
              str(QString::fromUtf8(readFile(dir.filePath("结果.csv")).mid(3))));
}

TEST_P(GridExportTest, CsvFileIsUtf8WithBomCrlfAndQuotedFields) {
    ASSERT_TRUE(exportTo("结果.csv")) << str(error);
    // A BOM, CRLF line ends, quotes only around the field that needs them, an empty field for each
    // NULL, the midnight date-time written as a date, and "=1+2" left as written.
    const QByteArray expected =
        QStringLiteral("\uFEFF编号,姓名,手机号码,抽取时间,出生日期,备注,得分,证件号\r\n"
                       "1,张三,13800138000,2026-05-10 09:30:00,1980-05-01,"
                       "\"评标会, 第\"\"一\"\"场\n下午\",92.5,42\r\n"
                       "2,李四,,,,-5,,\r\n"
                       "3,王五,0138,2026-05-11,1975-12-31,=1+2,0.1,110101199003071234\r\n")
            .toUtf8();
    EXPECT_EQ(readFile(dir.filePath("结果.csv")).toStdString(), expected.toStdString());
}

// The grid's own columns: some hidden, the rest in the order the user dragged
// them to, named in any case.
TEST_P(GridExportTest, OnlyTheGridsColumnsInTheGridsOrder) {
    // Names in any case must match the result's lower-case columns. Only these three are written,
    // in this order; row 2's NULL mobile becomes an empty first field.
    ASSERT_TRUE(exportTo("结果.csv", {{"MOBILE", "手机"}, {"Name", "姓名"}, {"id", "序号"}}))
        << str(error);
    EXPECT_EQ(
        readFile(dir.filePath("结果.csv")).toStdString(),
        QStringLiteral("\uFEFF手机,姓名,序号\r\n13800138000,张三,1\r\n,李四,2\r\n0138,王五,3\r\n")
            .toUtf8()
            .toStdString());
}

TEST_P(GridExportTest, QueryOrColumnErrorsLeaveNoFile) {
    struct Case {
        const char* what;
        QList<ExportColumn> columns;
        BoundSql query;
        QString named;
    };
    // Each case names the text its error must contain: the misspelt column, the missing table, or
    // 列 when no columns are given at all.
    const Case cases[] = {
        {"unknown column", {{"name", "姓名"}, {"mobil", "手机"}}, kProbeQuery, "mobil"},
        {"failing query", kProbeColumns, BoundSql("select id from no_such_table"), "no_such_table"},
        {"no columns", {}, kProbeQuery, "列"},
    };
    for (const Case& c : cases)
        for (const Format format : {Format::Xlsx, Format::Csv}) {
            SCOPED_TRACE(std::string(c.what) + " " + str(suffixOf(format)));
            EXPECT_FALSE(exportTo("结果." + suffixOf(format), c.columns, c.query));
            EXPECT_TRUE(error.contains(c.named)) << str(error);
            // Neither the target nor a temporary file may remain after a failure.
            EXPECT_EQ(filesIn(dir), QStringList());
        }
}

// Far more rows than a grid's model fetches before it is scrolled.
TEST_P(GridExportTest, WritesEveryRowOfTheResultAndReportsProgress) {
    for (const Format format : {Format::Csv, Format::Xlsx}) {
        // Reading a workbook back needs openpyxl; the CSV half always runs.
        if (format == Format::Xlsx && openpyxlPython().isEmpty())
            continue;
        SCOPED_TRACE(str(suffixOf(format)));
        const QString path = dir.filePath("全部." + suffixOf(format));
        std::vector<qint64> reported;
        qint64 written = 0;
        // 5000 rows, the columns in reverse of the query's order, with "I" in upper case.
        ASSERT_TRUE(GridExport::write(
            connection(), numbered(5000), {{"label", "名称"}, {"I", "序号"}}, path, format, &error,
            [&](qint64 rows) {
                reported.push_back(rows);
                return true;
            },
            &written))
            << str(error);
        EXPECT_EQ(written, 5000);
        // Progress comes after every 2000 rows: at 2000 and at 4000. 5000 is no multiple of 2000,
        // so there is no third call.
        EXPECT_EQ(reported, (std::vector<qint64>{2000, 4000}));

        if (format == Format::Csv) {
            // The three bytes EF BB BF are the UTF-8 BOM the CSV file starts with.
            std::string expected = "\xEF\xBB\xBF名称,序号\r\n";
            for (int i = 1; i <= 5000; ++i)
                expected += "行 " + std::to_string(i) + "," + std::to_string(i) + "\r\n";
            EXPECT_EQ(readFile(path).toStdString(), expected);
        } else {
            Rows expected{{"str 名称 bold", "str 序号 bold"}};
            for (int i = 1; i <= 5000; ++i)
                expected.push_back({"str 行 " + std::to_string(i), "int " + std::to_string(i)});
            EXPECT_EQ(readSheet(path).rows, expected);
        }
    }
}

PANELPICK_ON_EVERY_ENGINE(GridExportTest);

// What does not depend on the engine, on a database of its own in memory.
class ExportFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A named connection leaves the default one alone. ":memory:" gives each test an empty
        // database of its own.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kConnection);
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
    }
    void TearDown() override { QSqlDatabase::removeDatabase(kConnection); }

    static QSqlDatabase db() { return QSqlDatabase::database(kConnection); }

    // The padding is bound as the second placeholder and put before each number in label. With 100
    // x's and 30000 rows, as the full-disk test uses, the labels alone come to about 3 MB, far
    // past its 256 KiB limit.
    bool exportRows(const QString& path, qint64 count, const QString& padding = {},
                    const std::function<bool(qint64)>& progress = {}) {
        error.clear();
        const BoundSql query(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
            "select i, ? || i as label from n",
            {count, textValue(padding)});
        return GridExport::write(db(), query, {{"i", "序号"}, {"label", "名称"}}, path,
                                 GridExport::formatFor(path), &error, progress);
    }

    static constexpr const char* kConnection = "export-file-test";
    QTemporaryDir dir;
    QString error;
};

// A program open all day cancels many exports: none may keep a file open.
int openFiles() {
    // Counts the entries of /proc/self/fd, one per descriptor this process holds open, on Linux.
    // The listing's own descriptor is counted in both readings alike.
    return static_cast<int>(QDir("/proc/self/fd")
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                .size());
}

TEST_F(ExportFile, CancelLeavesNoFileAndAnExistingFileAsItWas) {
    // Counted once, before all four cancelled exports, so a descriptor leaked by any of them shows
    // at the end.
    const int openBefore = openFiles();
    for (const Format format : {Format::Xlsx, Format::Csv}) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(str(suffixOf(format)) + (existing ? " over an existing file" : ""));
            const QString path = dir.filePath("结果." + suffixOf(format));
            if (existing)
                writeFile(path, "上次导出的结果");
            qint64 asked = 0;
            // Cancels at the first call, so that call must come at kProgressRows rows and the
            // error must say the export was cancelled.
            EXPECT_FALSE(exportRows(path, 5000, {}, [&](qint64 rows) {
                asked = rows;
                return false;
            }));
            EXPECT_EQ(asked, GridExport::kProgressRows);
            EXPECT_TRUE(error.contains("取消")) << str(error);
            // With an existing file, only that file may remain; without one, nothing may remain.
            EXPECT_EQ(filesIn(dir),
                      existing ? QStringList{"结果." + suffixOf(format)} : QStringList());
            if (existing) {
                EXPECT_EQ(readFile(path).toStdString(), "上次导出的结果");
            }
            // Removed so the next round starts from an empty folder.
            QFile::remove(path);
        }
    }
    EXPECT_EQ(openFiles(), openBefore);
}

TEST_F(ExportFile, UnwritablePlacesAreErrors) {
    // A regular file used as a folder, so no file can be created inside it.
    writeFile(dir.filePath("普通文件"), "x");
    for (const Format format : {Format::Xlsx, Format::Csv})
        for (const QString& folder : {dir.filePath("没有的文件夹"), dir.filePath("普通文件")}) {
            const QString path = folder + "/结果." + suffixOf(format);
            SCOPED_TRACE(str(path));
            EXPECT_FALSE(exportRows(path, 3));
            // The error must name the target path in the platform's separators.
            EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << str(error);
            EXPECT_EQ(filesIn(dir), QStringList{"普通文件"});
        }
}

// Files of this process may grow to a few hundred kilobytes only, as on a
// nearly full disk: writing further fails instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // Saves the current limit and SIGXFSZ handler, then ignores SIGXFSZ: writing past the limit
    // then fails with an error instead of ending the process. Only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit and then the handler, so no file write in the rest of the run meets the
    // lowered limit.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(ExportFile, FullDiskIsAnErrorAndLeavesAnExistingFileAsItWas) {
    for (const Format format : {Format::Xlsx, Format::Csv}) {
        SCOPED_TRACE(str(suffixOf(format)));
        const QString path = dir.filePath("结果." + suffixOf(format));
        writeFile(path, "上次导出的结果");
        bool ok = true;
        {
            // Scoped so the limit is lifted before the checks below read files.
            FileSizeLimit limit(256 * 1024);
            ok = exportRows(path, 30000, QString(100, u'x'));
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << str(error);
        // The earlier content must survive, since the new file was written under another name.
        EXPECT_EQ(readFile(path).toStdString(), "上次导出的结果");
        EXPECT_EQ(filesIn(dir), QStringList{"结果." + suffixOf(format)});
        QFile::remove(path);
    }
}

TEST_F(ExportFile, TextBeyondTheCellLimitIsCutInAWorkbookOnly) {
    NEEDS_OPENPYXL();
    // An emoji is two UTF-16 units; this one straddles the limit.
    const QString straddling =
        QString(GridExport::kMaxXlsxText - 1, u'a') + QStringLiteral("😀") + QString(100, u'b');
    // 40000 characters of one UTF-16 unit each, cut to exactly kMaxXlsxText units in a workbook.
    const QString chinese(40000, u'长');
    const BoundSql query("select ? as note union all select ?", {straddling, chinese});
    for (const Format format : {Format::Xlsx, Format::Csv}) {
        const QString path = dir.filePath("长文本." + suffixOf(format));
        ASSERT_TRUE(GridExport::write(db(), query, {{"note", "备注"}}, path, format, &error))
            << str(error);
    }
    const Rows rows = readSheet(dir.filePath("长文本.xlsx")).rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][0], "str " + std::string(GridExport::kMaxXlsxText - 1, 'a'));
    EXPECT_EQ(rows[2][0], "str " + str(chinese.left(GridExport::kMaxXlsxText)));
    // The CSV file keeps both texts whole.
    EXPECT_EQ(readFile(dir.filePath("长文本.csv")).toStdString(),
              "\xEF\xBB\xBF备注\r\n" + str(straddling) + "\r\n" + str(chinese) + "\r\n");
}

// SQLite keeps dates as the text their writer chose: the program's own
// binding, the sqlite3 shell, an import. Text that only looks like one stays text.
TEST_F(ExportFile, TextThatIsADateBecomesADate) {
    NEEDS_OPENPYXL();
    // Accepted forms become date-times, with a 'T' or a space, and fractions are kept to
    // milliseconds, so .123456 reads back as .123000. A midnight value gets the date-only format.
    // An impossible day, hour 24, a leading space, trailing words, a zone letter, slashes, an
    // unpadded month or a sign keep a value text.
    const std::pair<QString, std::string> cases[] = {
        {"2026-05-10", "datetime 2026-05-10 00:00:00 @yyyy-mm-dd"},
        {"2026-05-10 09:30", "datetime 2026-05-10 09:30:00 @yyyy-mm-dd hh:mm:ss"},
        {"2026-05-10 09:30:15", "datetime 2026-05-10 09:30:15 @yyyy-mm-dd hh:mm:ss"},
        {"2026-05-10T09:30:15.250", "datetime 2026-05-10 09:30:15.250000 @yyyy-mm-dd hh:mm:ss"},
        {"2026-05-10 09:30:15.5", "datetime 2026-05-10 09:30:15.500000 @yyyy-mm-dd hh:mm:ss"},
        {"2026-05-10 09:30:15.123456", "datetime 2026-05-10 09:30:15.123000 @yyyy-mm-dd hh:mm:ss"},
        {"2026-05-10 00:00:00", "datetime 2026-05-10 00:00:00 @yyyy-mm-dd"},
        {"2026-02-30", "str 2026-02-30"},
        {"2026-05-10 24:00:00", "str 2026-05-10 24:00:00"},
        {" 2026-05-10", "str  2026-05-10"},
        {"2026-05-10 上午", "str 2026-05-10 上午"},
        {"2026-05-10T09:30:15Z", "str 2026-05-10T09:30:15Z"},
        {"2026/05/10", "str 2026/05/10"},
        {"2026-5-10", "str 2026-5-10"},
        {"+026-05-10", "str +026-05-10"},
    };
    // One "select ? as v" per case, joined by union all, each bound to its case's text; rows are
    // expected back in case order.
    QStringList selects;
    QVariantList values;
    for (const auto& c : cases) {
        selects.append("select ? as v");
        values.append(c.first);
    }
    const QString path = dir.filePath("日期.xlsx");
    ASSERT_TRUE(GridExport::write(db(), BoundSql(selects.join(" union all "), values),
                                  {{"v", "值"}}, path, Format::Xlsx, &error))
        << str(error);
    const Rows rows = readSheet(path).rows;
    // One row per case plus the title row.
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rows[i + 1], std::vector<std::string>{cases[i].second}) << str(cases[i].first);
}

// The sheet's last row is the title row's 1 048 576th; one row more is refused.
TEST_F(ExportFile, ResultLargerThanAWorksheetIsRefused) {
    // Needs only python3's own zipfile module, not openpyxl.
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const QString path = dir.filePath("大.xlsx");
    auto exportNumbers = [&](qint64 count) {
        const BoundSql query("with recursive n(i) as (select 1 union all select i + 1 from n "
                             "where i < ?) select i from n",
                             {count});
        return GridExport::write(db(), query, {{"i", "序号"}}, path, Format::Xlsx, &error);
    };
    // 1048575 data rows plus the title row fill all 1048576 rows of a sheet.
    ASSERT_TRUE(exportNumbers(GridExport::kMaxXlsxRows)) << str(error);
    // The end of the sheet's XML, read with Python's own zip reader.
    const QByteArray tail = run(python, {"-c",
                                         "import sys, zipfile; print(zipfile.ZipFile(sys.argv[1])"
                                         ".read('xl/worksheets/sheet1.xml')[-200:].decode())",
                                         path});
    // The title row shifts each value down one row, so the last cell, A1048576, holds 1048575.
    EXPECT_TRUE(tail.contains("<c r=\"A1048576\"><v>1048575</v></c></row>")) << tail.toStdString();

    // Removed so the refused export below can be shown to leave nothing behind.
    QFile::remove(path);
    // One row more than fits must be refused, with an error that names CSV.
    EXPECT_FALSE(exportNumbers(GridExport::kMaxXlsxRows + 1));
    EXPECT_TRUE(error.contains("CSV")) << str(error);
    EXPECT_EQ(filesIn(dir), QStringList());
}

TEST(GridExportNames, FileNameDecidesTheFormatAndGetsAnExtension) {
    // A name without an extension, with a trailing dot, with a dot only in its folder, or starting
    // with a dot gets ".xlsx". ".CSV" is matched in any case. ".txt" keeps its name but is written
    // as a workbook.
    const struct {
        QString chosen, path;
        Format format;
    } cases[] = {
        {"/home/u/结果", "/home/u/结果.xlsx", Format::Xlsx},
        {"/home/u/结果.", "/home/u/结果.xlsx", Format::Xlsx},
        {"/home/u/v1.2/结果", "/home/u/v1.2/结果.xlsx", Format::Xlsx},
        {"/home/u/.结果", "/home/u/.结果.xlsx", Format::Xlsx},
        {"/home/u/结果.xlsx", "/home/u/结果.xlsx", Format::Xlsx},
        {"/home/u/结果.csv", "/home/u/结果.csv", Format::Csv},
        {"/home/u/结果.CSV", "/home/u/结果.CSV", Format::Csv},
        {"/home/u/结果.txt", "/home/u/结果.txt", Format::Xlsx},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str(GridExport::pathFor(c.chosen)), str(c.path));
        EXPECT_EQ(GridExport::formatFor(GridExport::pathFor(c.chosen)), c.format) << str(c.chosen);
    }
    // The save dialog takes the patterns from the last parentheses of each entry.
    const QStringList filters = GridExport::fileFilter().split(";;");
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].endsWith("(*.xlsx)")) << str(filters[0]);
    EXPECT_TRUE(filters[1].endsWith("(*.csv)")) << str(filters[1]);
}

} // namespace
