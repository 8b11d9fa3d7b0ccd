// The reader on workbooks that outside writers made: the same register
// written by openpyxl (inline strings), libxlsxwriter (shared strings) and
// Spreadsheet::WriteExcel (.xls), opened from its file, from its bytes and
// under the other format's extension; a hand-made .xlsx for what those
// writers never write; and damaged files of both formats.
#include "Workbook.h"
#include "OutsideWriters.h"
#include "QStringPrinter.h"
#include "SheetTable.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

std::string str(const QString& s) {
    return s.toStdString();
}

std::string describe(const QVariant& v) {
    return std::string(v.typeName() ? v.typeName() : "empty") + " " + str(cellText(v));
}

// A file that cannot be read gives empty bytes.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One folder for the files every test here writes.
const QTemporaryDir& folder() {
    // Made on first use and kept for the whole run; every file lands in this one directory, which
    // QTemporaryDir removes when it is destroyed at exit.
    static const QTemporaryDir dir;
    return dir;
}

QString inFolder(const QString& name) {
    return folder().filePath(name);
}

// The row whose first cell is the label.
const QList<QVariant>* rowLabelled(const SheetTable& table, const QString& label) {
    // Compares the first cell's text exactly; the pointer points into table.rows, so it stays
    // valid only while that table lives unchanged.
    for (const QList<QVariant>& row : table.rows) {
        if (!row.isEmpty() && row.first().toString() == label)
            return &row;
    }
    return nullptr;
}

// One expected cell of a register row: the value with its type, and its text as cellText writes
// it.
struct CellCase {
    const char* label;
    QVariant value; // column "值"
    const char* text;
    bool inXls = true; // Spreadsheet::WriteExcel writes no boolean cells
};

// The register's sheet "单元格": each row a label and a cell of one kind.
const std::vector<CellCase>& registerCells() {
    // The same expectations hold for every writer: the percent cell stays the double 0.25, and the
    // date under a Chinese date format still becomes a QDate.
    static const std::vector<CellCase> cases = {
        {"中文", QString("张三（高级工程师）"), "张三（高级工程师）"},
        {"空白", QString("  前后空格  "), "  前后空格  "},
        {"手机", qint64(13800138000), "13800138000"},
        {"零", qint64(0), "0"},
        {"负数", qint64(-5), "-5"},
        {"小数", 1.5, "1.5"},
        {"大数", 1e20, "100000000000000000000"},
        {"日期", QDate(2023, 4, 5), "2023-04-05"},
        {"日期时间", QDateTime(QDate(2023, 4, 5), QTime(14, 30, 15)), "2023-04-05 14:30:15"},
        {"文本数字", QString("0013"), "0013"},
        {"真", true, "TRUE", false},
        {"中文日期", QDate(2023, 4, 5), "2023-04-05"},
        {"百分比", 0.25, "0.25"},
    };
    return cases;
}

// Type, value and text must all match: the type catches a number read as the wrong kind, and the
// text catches how the value is written out.
void expectCell(const QVariant& actual, const QVariant& expected, const char* text,
                const std::string& where) {
    EXPECT_EQ(actual.typeId(), expected.typeId()) << where << ": " << describe(actual);
    EXPECT_EQ(actual, expected) << where << ": " << describe(actual);
    EXPECT_EQ(cellText(actual), QString::fromUtf8(text)) << where;
}

enum class Writer { Openpyxl, Libxlsxwriter, WriteExcel };
enum class Source { File, Bytes, OtherExtension };

struct RegisterCase {
    Writer writer;
    Source source;
};

// The name arrays are indexed by the enums' values, so their order must follow the order the enums
// declare.
std::string caseName(const testing::TestParamInfo<RegisterCase>& info) {
    const char* writers[] = {"openpyxl", "libxlsxwriter", "WriteExcel"};
    const char* sources[] = {"File", "Bytes", "OtherExtension"};
    return std::string(writers[int(info.param.writer)]) + "_" + sources[int(info.param.source)];
}

// The register as the writer wrote it, once per run; "" with the reason to
// skip or the failure.
struct Made {
    QString path;
    QString skip;
    QString failure;
};

// run's result is not checked because run fills made.failure only on failure, so an empty failure
// means the file was written. libxlsxwriter is linked in, so that case never skips.
Made writeRegister(Writer writer) {
    Made made;
    switch (writer) {
    case Writer::Openpyxl:
        made.path = inFolder("专家名单-openpyxl.xlsx");
        if (OutsideWriters::python().isEmpty())
            made.skip = "python3-openpyxl is not installed";
        else
            OutsideWriters::run(OutsideWriters::python(),
                                {OutsideWriters::script("register_openpyxl.py"), made.path},
                                &made.failure);
        break;
    case Writer::Libxlsxwriter:
        made.path = inFolder("专家名单-libxlsxwriter.xlsx");
        OutsideWriters::writeRegisterWithLibxlsxwriter(made.path, &made.failure);
        break;
    case Writer::WriteExcel:
        made.path = inFolder("专家名单.xls");
        if (!OutsideWriters::hasWriteExcel())
            made.skip = "perl's Spreadsheet::WriteExcel is not installed";
        else
            OutsideWriters::run("perl",
                                {OutsideWriters::script("register_writeexcel.pl"), made.path},
                                &made.failure);
        break;
    }
    return made;
}

// Each writer's file is written on first request and kept in a static map. The parameterized cases
// and the damaged-workbook tests share one file per writer, and a skip or failure repeats for
// every test that asks.
const Made& registerFile(Writer writer) {
    static std::map<Writer, Made> made;
    auto found = made.find(writer);
    if (found == made.end())
        found = made.emplace(writer, writeRegister(writer)).first;
    return found->second;
}

// Expands to two statements, an if and an ASSERT, so it must stand as a statement of its own
// inside a void function; GTEST_SKIP and ASSERT_TRUE both return from that function.
#define SKIP_OR_FAIL(made)                                                                         \
    if (!(made).skip.isEmpty())                                                                    \
        GTEST_SKIP() << str((made).skip);                                                          \
    ASSERT_TRUE((made).failure.isEmpty()) << str((made).failure)

class RegisterTest : public testing::TestWithParam<RegisterCase> {
protected:
    // A skip or a failed assertion here ends the test before its body runs, so the bodies use
    // workbook_ without a null check.
    void SetUp() override {
        const Made& made = registerFile(GetParam().writer);
        SKIP_OR_FAIL(made);
        QString error;
        switch (GetParam().source) {
        case Source::File:
            workbook_ = Workbook::open(made.path, &error);
            break;
        case Source::Bytes:
            workbook_ = Workbook::fromBytes(readFile(made.path), &error);
            break;
        case Source::OtherExtension: {
            // An .xls saved as .xlsx, an .xlsx saved as .xls.
            const bool xls = made.path.endsWith(".xls");
            const QString renamed = inFolder(QFileInfo(made.path).completeBaseName() + "-改名" +
                                             (xls ? ".xlsx" : ".xls"));
            // QFile::copy will not overwrite, so the copy is made once and later cases reuse the
            // file already there.
            ASSERT_TRUE(QFile::exists(renamed) || QFile::copy(made.path, renamed));
            workbook_ = Workbook::open(renamed, &error);
            break;
        }
        }
        ASSERT_TRUE(workbook_) << str(error);
    }

    bool isXls() const { return GetParam().writer == Writer::WriteExcel; }

    // EXPECT, not ASSERT: a failed read is reported and the test goes on with an empty table,
    // whose own checks then fail as well.
    SheetTable read(const QString& sheet) {
        SheetTable table;
        QString error;
        EXPECT_TRUE(workbook_->readSheet(sheet, &table, &error)) << str(error);
        return table;
    }

    std::unique_ptr<Workbook> workbook_;
};

TEST_P(RegisterTest, ListsTheSheetsInWorkbookOrder) {
    EXPECT_EQ(workbook_->sheetNames(), QStringList({"说明", "单元格", "空表", "名单 2"}));
}

TEST_P(RegisterTest, ReadsEachKindOfCell) {
    const SheetTable table = read("单元格");
    for (const CellCase& c : registerCells()) {
        const QList<QVariant>* row = rowLabelled(table, c.label);
        ASSERT_TRUE(row) << c.label;
        // The row width is checked for every case, including the boolean one that an .xls has no
        // value for; only the value comparison is skipped.
        ASSERT_EQ(row->size(), 3) << c.label;
        if (isXls() && !c.inXls)
            continue;
        expectCell(row->at(1), c.value, c.text, c.label);
    }
}

// rows.at(i) is sheet row i + 2, so rows.at(11) is row 13, "缺格", whose value cell is empty while
// its note in column C is kept.
TEST_P(RegisterTest, KeepsTheRowsWhereTheWorkbookHasThem) {
    const SheetTable table = read("单元格");
    // Headings trimmed; the value right of the last heading is dropped.
    EXPECT_EQ(table.headings, QStringList({"用例", "值", "备注"}));
    // Rows 2 to 16; the formatted empty cell in row 20 makes no row.
    ASSERT_EQ(table.rows.size(), 15);
    // Every row is cut or padded to the three headings; the value in D13 lies past the last
    // heading.
    for (const QList<QVariant>& row : table.rows)
        EXPECT_EQ(row.size(), 3);
    // Row 12 is empty and stays, so that row 13 is still the thirteenth.
    for (const QVariant& cell : table.rows.at(10))
        EXPECT_FALSE(cell.isValid()) << describe(cell);
    const QList<QVariant>& missing = table.rows.at(11);
    EXPECT_EQ(missing.at(0), QVariant(QString("缺格")));
    EXPECT_FALSE(missing.at(1).isValid()) << describe(missing.at(1));
    EXPECT_EQ(missing.at(2), QVariant(QString("只有备注")));
}

TEST_P(RegisterTest, ReadsASheetThatIsNotTheFirst) {
    const SheetTable table = read("名单 2");
    EXPECT_EQ(table.headings, QStringList({"专家姓名", "移动电话"}));
    ASSERT_EQ(table.rows.size(), 1);
    EXPECT_EQ(table.rows.first(), QList<QVariant>({QString("李四"), QString("13900000000")}));
    EXPECT_EQ(table.column("移动电话"), 1);
}

TEST_P(RegisterTest, ReadsAnEmptySheetAsNoHeadingsAndNoRows) {
    const SheetTable table = read("空表");
    EXPECT_TRUE(table.headings.isEmpty());
    EXPECT_TRUE(table.rows.isEmpty());
}

TEST_P(RegisterTest, RefusesASheetItDoesNotHave) {
    SheetTable table;
    QString error;
    EXPECT_FALSE(workbook_->readSheet("专家", &table, &error));
    EXPECT_EQ(error, QString("工作簿中没有工作表“专家”"));
}

// Eight cases: every writer from its file and from its bytes, and openpyxl and WriteExcel also
// under the other format's extension.
INSTANTIATE_TEST_SUITE_P(Writers, RegisterTest,
                         testing::Values(RegisterCase{Writer::Openpyxl, Source::File},
                                         RegisterCase{Writer::Openpyxl, Source::Bytes},
                                         RegisterCase{Writer::Openpyxl, Source::OtherExtension},
                                         RegisterCase{Writer::Libxlsxwriter, Source::File},
                                         RegisterCase{Writer::Libxlsxwriter, Source::Bytes},
                                         RegisterCase{Writer::WriteExcel, Source::File},
                                         RegisterCase{Writer::WriteExcel, Source::Bytes},
                                         RegisterCase{Writer::WriteExcel, Source::OtherExtension}),
                         caseName);

// The hand-made .xlsx (handmade_xlsx.py), its sheet rows replaced when given.
Made handmade(const QString& name, const QString& rows = {}, qint64 claimSize = -1) {
    // The rows go to the script as one argument, and the claimed size only when it is zero or
    // more, so -1 leaves it out.
    Made made;
    made.path = inFolder(name);
    if (OutsideWriters::python().isEmpty()) {
        made.skip = "python3 is not installed";
        return made;
    }
    QStringList args = {OutsideWriters::script("handmade_xlsx.py"), made.path};
    if (!rows.isEmpty())
        args << rows;
    if (claimSize >= 0)
        args << "--claim-size" << QString::number(claimSize);
    OutsideWriters::run(OutsideWriters::python(), args, &made.failure);
    return made;
}

class HandmadeTest : public testing::Test {
protected:
    // The hand-made workbook is written once for the whole suite, before any of its tests; each
    // test then opens it afresh.
    static void SetUpTestSuite() { made_ = handmade("手写.xlsx"); }

    void SetUp() override {
        SKIP_OR_FAIL(made_);
        QString error;
        workbook_ = Workbook::open(made_.path, &error);
        ASSERT_TRUE(workbook_) << str(error);
    }

    // Static so that the static SetUpTestSuite can fill it; it is defined outside the class.
    static Made made_;
    std::unique_ptr<Workbook> workbook_;
};

Made HandmadeTest::made_;

// The listed names leave out the chart sheet and the very hidden sheet, and neither of those can
// be read by name.
TEST_F(HandmadeTest, ListsWorksheetsOnlyAndNotTheVeryHiddenOne) {
    // The chart sheet has no cells; "系统" is very hidden; "隐藏" is only hidden.
    EXPECT_EQ(workbook_->sheetNames(), QStringList({"数据", "隐藏"}));
    SheetTable table;
    QString error;
    EXPECT_FALSE(workbook_->readSheet("图表", &table, &error));
    EXPECT_FALSE(workbook_->readSheet("系统", &table, &error));
    // "隐藏" is reached through an absolute target, "/xl/worksheets/sheet2.xml".
    ASSERT_TRUE(workbook_->readSheet("隐藏", &table, &error)) << str(error);
    EXPECT_EQ(table.headings, QStringList({"隐藏表"}));
}

TEST_F(HandmadeTest, ReadsWhatTheCommonWritersNeverWrite) {
    SheetTable table;
    QString error;
    ASSERT_TRUE(workbook_->readSheet("数据", &table, &error)) << str(error);
    // Rows and cells without their references; the shared strings part is
    // named in another case than it is stored.
    EXPECT_EQ(table.headings, QStringList({"专家姓名", "值", "备注"}));
    const std::vector<CellCase> cases = {
        // Runs joined, the phonetic guide left out, the trailing blank kept.
        {"共享富文本", QString("王五 "), "王五 "},
        {"内联富文本", QString("赵六"), "赵六"},
        {"转义", QString("第一行\r\n第二行_x"), "第一行\r\n第二行_x"},
        {"公式文本", QString("计算结果"), "计算结果"},
        {"错误", QVariant(), ""},
        {"否", false, "FALSE"},
        {"ISO日期", QDate(2023, 4, 5), "2023-04-05"},
        {"ISO日期时间", QDateTime(QDate(2023, 4, 5), QTime(14, 30, 15)), "2023-04-05 14:30:15"},
        // The workbook counts its days from 1904.
        {"1904日期", QDate(1904, 1, 1), "1904-01-01"},
        {"中文格式日期", QDate(2023, 4, 5), "2023-04-05"},
        {"引号格式", 1.5, "1.5"},
        {"时间", QString("14:30:15"), "14:30:15"},
        {"空共享串", QVariant(), ""},
        {"公式无值", QVariant(), ""},
        // The first cell style, not the first of the named styles (a date).
        {"无样式数", qint64(42), "42"},
    };
    for (const CellCase& c : cases) {
        const QList<QVariant>* row = rowLabelled(table, c.label);
        ASSERT_TRUE(row) << c.label;
        expectCell(row->at(1), c.value, c.text, c.label);
    }
    // Row 17 is missing from the sheet and row 18 names itself.
    ASSERT_EQ(table.rows.size(), 17);
    // rows.at(15) is sheet row 17, absent from the part, yet it comes back as three invalid cells
    // so that the rows after it keep their numbers.
    EXPECT_EQ(table.rows.at(15), QList<QVariant>(3));
    EXPECT_EQ(table.rows.at(16), QList<QVariant>({QString("跳行"), QVariant(), QString("C列")}));
}

TEST(DamagedSheet, IsRefusedWithTheSheetAndTheReason) {
    struct Case {
        const char* name;
        QString rows;
        const char* reason;
    };
    // Ten headings, A1 to J1, fix the table's width at 10 columns.
    const QString tenHeadings = [] {
        QString row = "<row r=\"1\">";
        for (char c = 'A'; c <= 'J'; ++c)
            row += QString("<c r=\"%1\"><v>1</v></c>").arg(QString(QChar(c)) + "1");
        return row + "</row>";
    }();
    // In "too many cells", the last row, 1048576, times the 10 heading columns gives 10485760
    // cells. That is above the 10000000 the message names, though every reference alone lies
    // inside the sheet.
    const std::vector<Case> cases = {
        {"past the last column", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",
         "工作簿太大，无法读取（单元格超出工作表的范围：第1行第16385列）"},
        {"past the last row", "<row r=\"1048577\"><c><v>1</v></c></row>",
         "工作簿太大，无法读取（单元格超出工作表的范围：第1048577行第1列）"},
        {"too many cells", tenHeadings + "<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>",
         "工作簿太大，无法读取（1048576行10列，超过10000000个单元格）"},
        {"no such shared string", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>99</v></c></row>",
         "文件已损坏或不完整（xl/worksheets/sheet1.xml第1行：没有第99个共享字符串）"},
        {"not a number", "<row r=\"1\"><c r=\"A1\"><v>abc</v></c></row>",
         "文件已损坏或不完整（xl/worksheets/sheet1.xml第1行）"},
        {"not a boolean", "<row r=\"1\"><c r=\"A1\" t=\"b\"><v>2</v></c></row>",
         "文件已损坏或不完整（xl/worksheets/sheet1.xml第1行）"},
        {"not a reference", "<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>",
         "文件已损坏或不完整（xl/worksheets/sheet1.xml第1行）"},
        {"headings after data",
         "<row r=\"1\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v></c></row>"
         "<row r=\"1\"><c r=\"B1\"><v>3</v></c></row>",
         "文件已损坏或不完整（标题行出现在数据行之后）"},
        {"unclosed", "<row r=\"1\"><c r=\"A1\"><v>1</v>",
         "文件已损坏或不完整（xl/worksheets/sheet1.xml第1行）"},
    };
    // n numbers the files, so each case writes its own workbook.
    int n = 0;
    for (const Case& c : cases) {
        // The script runs once per case; a skip ends the whole test, not only this case.
        const Made made = handmade(QString("坏表%1.xlsx").arg(++n), c.rows);
        SKIP_OR_FAIL(made);
        QString error;
        const auto workbook = Workbook::open(made.path, &error);
        ASSERT_TRUE(workbook) << c.name << ": " << str(error);
        SheetTable table;
        EXPECT_FALSE(workbook->readSheet("数据", &table, &error)) << c.name;
        // The sheet's name is put before every reason.
        EXPECT_EQ(error, "无法读取工作表“数据”：" + QString::fromUtf8(c.reason)) << c.name;
    }
}

TEST(DamagedSheet, APartClaimingMoreThanItMayIsNotUnpacked) {
    // The claimed 600000000 bytes is above 512 MiB (536870912), so the part is refused before it
    // is unpacked. Opening still succeeds, as asserted below, and only readSheet fails.
    const Made made = handmade("炸弹.xlsx", {}, 600000000);
    SKIP_OR_FAIL(made);
    QString error;
    const auto workbook = Workbook::open(made.path, &error);
    ASSERT_TRUE(workbook) << str(error);
    SheetTable table;
    EXPECT_FALSE(workbook->readSheet("数据", &table, &error));
    EXPECT_EQ(error, QString("无法读取工作表“数据”：工作簿太大，无法读取"
                             "（xl/worksheets/sheet1.xml解压后超过512 MiB）"));
}

// Overwrites bytes inside the stored data of a zip member.
QByteArray spoilMember(QByteArray zip, const QByteArray& member) {
    // A local file header is 30 bytes followed by the name, so a name found before offset 30
    // cannot follow one; indexOf's -1 for a name not found fails the same check.
    const qsizetype name = zip.indexOf(member);
    if (name < 30)
        return {};
    // indexOf finds the first occurrence, and in a zip the local headers come before the central
    // directory, so this is the member's local header.
    const qsizetype header = name - 30;
    const auto le16 = [&](qsizetype at) {
        return int(uchar(zip[at])) | int(uchar(zip[at + 1])) << 8;
    };
    // The name length and extra-field length are the little-endian 16-bit fields at offsets 26 and
    // 28; the stored data starts right after both.
    const qsizetype data = header + 30 + le16(header + 26) + le16(header + 28);
    // Bytes 8 to 39 of the stored data are XORed, leaving every header intact. The archive still
    // opens, and only reading this member fails.
    for (qsizetype i = data + 8; i < data + 40 && i < zip.size(); ++i)
        zip[i] = char(zip[i] ^ 0x5A);
    return zip;
}

TEST(DamagedWorkbook, IsRefusedWithAReasonAndTheFileName) {
    const Made& xlsx = registerFile(Writer::Openpyxl);
    const Made& xls = registerFile(Writer::WriteExcel);
    SKIP_OR_FAIL(xlsx);
    SKIP_OR_FAIL(xls);
    const QByteArray xlsxBytes = readFile(xlsx.path);
    const QByteArray xlsBytes = readFile(xls.path);
    // The .xls with bytes 0x30 to 0x4F set to 0xFF, which the case below names a broken allocation
    // table.
    QByteArray xlsFat = xlsBytes;
    for (int i = 0x30; i < 0x50; ++i)
        xlsFat[i] = char(0xFF);
    struct Case {
        const char* name;
        QString file;
        QByteArray bytes;
        const char* reason;
    };
    // Each reason is checked twice: open adds the file's native path after "：", while fromBytes
    // gives the reason alone.
    const std::vector<Case> cases = {
        {"xlsx cut in half", "半个.xlsx", xlsxBytes.left(xlsxBytes.size() / 2),
         "文件已损坏或不完整"},
        {"xlsx cut after its signature", "开头.xlsx", xlsxBytes.left(4), "文件已损坏或不完整"},
        {"xls cut in half", "半个.xls", xlsBytes.left(xlsBytes.size() / 2), "文件已损坏或不完整"},
        {"xls with a broken allocation table", "坏.xls", xlsFat, "文件已损坏或不完整"},
        {"text named .xls", "名单.xls", QByteArray("专家姓名,移动电话\n张三,13800138000\n"),
         "不是Excel工作簿"},
        {"web page named .xls", "网页.xls",
         QByteArray("<html><table><tr><td>张三</td></tr></table></html>"), "不是Excel工作簿"},
        {"empty file", "空.xlsx", QByteArray(), "不是Excel工作簿"},
        {"zip of something else", "别的.xlsx", QByteArray(),
         "不是Excel工作簿（压缩包中没有工作簿）"},
    };
    // Taken by copy so that the zip case can fill in bytes made at run time.
    for (Case c : cases) {
        if (QString(c.name) == "zip of something else") {
            const QString path = inFolder(c.file);
            QString failure;
            // python() is not empty here: the openpyxl register got past its skip check above, and
            // that check needs an interpreter.
            ASSERT_TRUE(OutsideWriters::run(
                OutsideWriters::python(),
                {"-c",
                 "import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w').writestr('a.txt', 'x')",
                 path},
                &failure))
                << str(failure);
            c.bytes = readFile(path);
        }
        const QString path = inFolder(c.file);
        ASSERT_TRUE(writeFile(path, c.bytes));
        QString error;
        EXPECT_FALSE(Workbook::open(path, &error)) << c.name;
        EXPECT_EQ(error, QString::fromUtf8(c.reason) + "：" + QDir::toNativeSeparators(path))
            << c.name;
        error.clear();
        EXPECT_FALSE(Workbook::fromBytes(c.bytes, &error)) << c.name;
        EXPECT_EQ(error, QString::fromUtf8(c.reason)) << c.name;
    }
}

TEST(DamagedWorkbook, ASpoiltSheetIsFoundWhenItIsRead) {
    const Made& made = registerFile(Writer::Openpyxl);
    SKIP_OR_FAIL(made);
    // sheet2.xml is the part behind "单元格", as the expected reason below names it.
    const QByteArray bytes = spoilMember(readFile(made.path), "xl/worksheets/sheet2.xml");
    ASSERT_FALSE(bytes.isEmpty());
    QString error;
    // Opening from the spoilt bytes succeeds; the damage comes to light only when that sheet is
    // read.
    const auto workbook = Workbook::fromBytes(bytes, &error);
    ASSERT_TRUE(workbook) << str(error);
    SheetTable table;
    EXPECT_FALSE(workbook->readSheet("单元格", &table, &error));
    EXPECT_EQ(error,
              QString("无法读取工作表“单元格”：文件已损坏或不完整（xl/worksheets/sheet2.xml）"));
    // The other sheets are whole.
    EXPECT_TRUE(workbook->readSheet("名单 2", &table, &error)) << str(error);
}

TEST(DamagedWorkbook, AMissingFileCannotBeOpened) {
    // No test writes this name into the shared folder, so open finds no file and its reason names
    // the path.
    const QString path = inFolder("没有这个文件.xls");
    QString error;
    EXPECT_FALSE(Workbook::open(path, &error));
    EXPECT_EQ(error, "无法打开文件：" + QDir::toNativeSeparators(path));
}

} // namespace
