/*
 * Loads a project's draw record from the database, writes it as a PDF and reads it back with
 * Poppler's tools. The tests check the block order, the A4 portrait size, empty values, title
 * centring and wrapping, paging of many rows, the agreed-only filter, the printed audit chain
 * head, and load failures. The fixture's load and write helpers use EXPECT, so a failure is
 * reported while the test still goes on with what came back.
 */
#include "DrawRecordReport.h"
#include "DrawAudit.h"
#include "PdfReader.h"
#include "ProjectDraw.h"
#include "ProjectReportTest.h"
#include "ReportText.h"

namespace {

// The table headings in column order, and the three footer captions. Each page must print them in
// this order.
const QStringList kHeadings{"序号", "专家姓名", "工作单位", "评标专业", "跟进状态"};
const QStringList kFooter{"招标代理公司代表：", "业主单位：", "监督："};

} // namespace

class DrawRecordReportTest : public ProjectReportTest {
protected:
    // The project's demand and avoidance as the draw window would leave them.
    void demandAndAvoidance() {
        // Two demand lines. The expected demand text below joins each as class:specialty,count,
        // with the second line's specialty empty.
        s->demand(kBill, "技术类", 12, "给排水", "", 3);
        s->demand(kBill, "经济类", {}, "", "", 2);
        s->avoidUnit(kBill, "甲建设公司");
        s->avoidUnit(kBill, "乙监理公司");
        // An expert named in ProjectHbExpert is listed in the avoidance text after the avoided
        // units, each item followed by a semicolon.
        ASSERT_TRUE(s->db().exec(
            "insert into ProjectHbExpert (BillID, expertID, expertName) values (?, ?, ?)",
            {kBill, "0099", "赵六"}));
    }
    // A failed load still returns the default-constructed data, after printing the loader's error.
    DrawRecordData load(bool agreedOnly, const ReportSettings& settings = {}) {
        DrawRecordData d;
        QString error;
        EXPECT_TRUE(
            DrawRecordData::load(dm().context(), kBill, agreedOnly, settings, kToday, &d, &error))
            << error.toStdString();
        return d;
    }
    QString write(const DrawRecordData& d, const QString& name) {
        QString error;
        const QString file = pdf(name);
        EXPECT_TRUE(DrawRecordReport(d).writePdf(file, &error)) << error.toStdString();
        return file;
    }
};

TEST_P(DrawRecordReportTest, PrintsEveryBlockOfTheRecordInOrderOnOneA4PortraitPage) {
    demandAndAvoidance();
    threeRows();
    const DrawRecordData d = load(false);
    EXPECT_EQ(d.demand, "技术类:给排水,人数3人；经济类:,人数2人；");
    EXPECT_EQ(d.avoidance, "甲建设公司;乙监理公司;赵六;");

    const QString file = write(d, "record.pdf");
    // 595 x 842 points is A4 portrait, as pdfinfo reports it rounded.
    EXPECT_EQ(PdfReader::pages(file), 1);
    EXPECT_EQ(PdfReader::pageSize(file), QSize(595, 842));
    const QString text = PdfReader::text(file);
    EXPECT_TRUE(PdfReader::inOrder(
        text, QStringList{"项目抽取结果表", "填表日期：2026-05-09",
                          "项目名称：",     "城东污水处理厂改造工程",
                          "项目编号：",     kBill,
                          "招标类型：",     "政府投资",
                          "招标方式：",     "公开招标",
                          "招标人名称：",   "市城建局",
                          "评标开始日期：", "2026-05-10",
                          "评标开始时间：", "10:00:00",
                          "抽取人姓名：",   "王经办",
                          "手机号码：",     "13811112222",
                          "评标地点：",     "市民中心三楼",
                          "回避：",         "甲建设公司;乙监理公司;赵六;",
                          "抽取条件",       "技术类:给排水,人数3人；经济类:,人数2人；"} +
                  kHeadings +
                  QStringList{"张三", "13900000001", "李四", "13900000002", "王五", "13900000003"} +
                  kFooter + QStringList{"第 1 页 共 1 页"}));
    // Each row's cells side by side: number, employer, specialty, state, with
    // the name above and the mobile below the middle of the row.
    for (const QStringList& line : {QStringList{"1", "市设计院", "给排水", "同意参加评标"},
                                    QStringList{"2", "省规划院", "经济类", "没时间"},
                                    QStringList{"3", "交通大学", "给排水", "待联系"}}) {
        // With -layout each row's cells come out on one text line. simplified() collapses the
        // column gaps to single spaces, so splitting on a space yields exactly the four cells.
        bool found = false;
        for (const QString& l : text.split('\n'))
            found = found || l.simplified().split(' ') == line;
        EXPECT_TRUE(found) << line.join(' ').toStdString() << " in\n" << text.toStdString();
    }
}

TEST_P(DrawRecordReportTest, AProjectWithoutDemandOrAvoidancePrintsTheirBoxesEmpty) {
    threeRows();
    const DrawRecordData d = load(false);
    EXPECT_EQ(d.demand, "");
    EXPECT_EQ(d.avoidance, "");
    EXPECT_TRUE(
        PdfReader::inOrder(PdfReader::text(write(d, "empty.pdf")),
                           QStringList{"回避：", "抽取条件"} + kHeadings + QStringList{"张三"}));
}

TEST_P(DrawRecordReportTest, MissingValuesPrintAsEmptyCells) {
    // Every field the lead block prints is nulled, and a result row carrying only a name is added.
    // Each of them must print as an empty cell.
    ASSERT_TRUE(s->db().exec("update project set ProJectName = null, TZXZ = null, ZBFS = null, "
                             "ProjcetUnit = null, JBRName = null, jbrtel = null, KBDD = null, "
                             "PBBeginDate = null, PBENDDate = null where BillID = ?",
                             {kBill}));
    ASSERT_TRUE(s->db().exec("insert into ProjectList (billid, expertName) values (?, ?)",
                             {kBill, "孤行"}));
    const DrawRecordData d = load(false);
    ASSERT_EQ(d.rows.size(), 1);
    EXPECT_EQ(d.rows[0].mobile, "");
    EXPECT_EQ(d.rows[0].employer, "");
    EXPECT_EQ(d.rows[0].state, "");
    EXPECT_EQ(d.beginDate, "");
    EXPECT_EQ(d.beginTime, "");
    EXPECT_EQ(d.projectName, "");
    const QString text = PdfReader::text(write(d, "missing.pdf"));
    // Nothing of a null value may leak into the text as the word itself.
    EXPECT_FALSE(text.contains("null", Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(PdfReader::inOrder(text, QStringList{"项目名称：", "项目编号：", kBill,
                                                     "评标开始日期：", "评标开始时间：", "孤行"}));
}

// The title is centred on the printable width whatever its length; one
// wider than the page wraps, each line centred. The left margin moves the
// printable width, so it moves the centre.
TEST_P(DrawRecordReportTest, TheTitleIsCentredAndALongOneWraps) {
    threeRows();
    struct Case {
        const char* name;
        QByteArray ini;
        QString title;
        qreal left; // PrintLeft as read
        int lines;
    };
    // Wider than the printable width, so it takes two lines.
    const QString longTitle = QStringLiteral("二〇二六年度城东片区市政基础设施及污水处理厂提标改造"
                                             "工程评标专家抽取结果一览表（第一批次）");
    // With an empty COMSET section the defaults apply: the default title and a left margin of 70.
    const QList<Case> cases{
        {"default", {}, "项目抽取结果表", 70, 1},
        {"short", "[COMSET]\nPinrtTitle=结果\nPrintLeft=150\n", "结果", 150, 1},
        {"long", "[COMSET]\nPinrtTitle=" + longTitle.toUtf8() + "\n", longTitle, 70, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The database's home gets this Config.Ini before ReportSettings::read, and the title
        // check just below confirms it was picked up.
        s->db().home().write("Config.Ini", c.ini.isEmpty() ? "[COMSET]\n" : c.ini);
        const ReportSettings settings = ReportSettings::read();
        EXPECT_EQ(settings.title, c.title);
        const QString file = write(load(false, settings), QString("title-%1.pdf").arg(c.name));
        const QList<PdfReader::Line> lines = PdfReader::lines(file, 1);
        ASSERT_GE(lines.size(), c.lines);
        // pts: the printable width runs from the left margin to 15 mm from the edge.
        const qreal centre = (c.left * 72 / 96 + (595.276 - 15 * 72 / 25.4)) / 2;
        QString joined;
        for (int i = 0; i < c.lines; ++i) {
            // The wrapped lines joined must give back the whole title, so wrapping loses no
            // character.
            joined += lines[i].text;
            EXPECT_NEAR(lines[i].box.center().x(), centre, 2.0) << lines[i].text.toStdString();
        }
        EXPECT_EQ(joined, c.title);
        // The line right after the title is the fill-in date, so the title took exactly c.lines
        // lines.
        EXPECT_EQ(lines[c.lines].text, "填表日期：2026-05-09");
    }
}

TEST_P(DrawRecordReportTest, SixtyRowsRunOverPagesWithHeadingsAndFooterOnEach) {
    demandAndAvoidance();
    QStringList names;
    // Names are padded to two digits so no name is contained in another (a name ending in 1 would
    // otherwise also be found inside one ending in 10). That lets text.count find exactly one
    // occurrence per printed row.
    for (int i = 1; i <= 60; ++i) {
        const QString n = QString::number(i).rightJustified(2, '0');
        names << "专家" + n;
        row({"02" + n, "专家" + n, "1390000" + n.rightJustified(4, '0'), "单位" + n, "给排水",
             "待联系"});
    }
    ASSERT_TRUE(
        s->db().exec("update project set ProJectName = ? where BillID = ?", {"很长的项目", kBill}));
    const QString file = write(load(false), "sixty.pdf");
    const int pages = PdfReader::pages(file);
    // Sixty rows with the lead and demand blocks cannot fit on fewer than three A4 portrait pages.
    ASSERT_GE(pages, 3);
    EXPECT_TRUE(PdfReader::inOrder(PdfReader::text(file), names));
    int rows = 0;
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const QString text = PdfReader::text(file, p);
        // The lead block carrying the project name is printed on the first page only.
        EXPECT_EQ(text.contains("项目名称："), p == 1);
        EXPECT_TRUE(PdfReader::inOrder(
            text,
            kHeadings + kFooter + QStringList{QString("第 %1 页 共 %2 页").arg(p).arg(pages)}));
        for (const QString& n : names)
            rows += text.count(n);
    }
    // No row is lost or printed twice at a page break.
    EXPECT_EQ(rows, 60);
}

TEST_P(DrawRecordReportTest, OnlyTheAgreedExpertsWhenAsked) {
    threeRows();
    struct Case {
        bool agreedOnly;
        QStringList printed, left;
    };
    for (const Case& c :
         {Case{false, {"张三", "李四", "王五"}, {}}, Case{true, {"张三"}, {"李四", "王五"}}}) {
        SCOPED_TRACE(c.agreedOnly);
        // The same file is rewritten for each case.
        const QString text = PdfReader::text(write(load(c.agreedOnly), "agreed.pdf"));
        EXPECT_TRUE(PdfReader::inOrder(text, c.printed));
        for (const QString& name : c.left)
            EXPECT_FALSE(text.contains(name)) << name.toStdString();
    }
}

// Under the footer of every page, the chain head the audit command checks:
// the paper then commits to the electronic record.
TEST_P(DrawRecordReportTest, TheAuditChainHeadOfTheDrawIsPrintedUnderTheFooter) {
    threeRows();
    DrawRecordData d = load(false);
    // Before any draw the chain head is empty, and no audit line is printed.
    EXPECT_EQ(d.chainHead, "");
    EXPECT_FALSE(PdfReader::text(write(d, "nodraw.pdf")).contains("panelpick-admin"));

    // A second project is drawn for real: three economic-class experts for a demand of two. This
    // gives the audit chain a head to print.
    const QString bill = QStringLiteral("PRJ00000008");
    s->project(bill, kEvaluation);
    for (const char* id : {"0001", "0002", "0003"})
        s->expert({.id = id, .cls = "经济类"});
    s->demand(bill, "经济类", {}, "经济类", "", 2);
    ASSERT_TRUE(dm().RunDraw(bill));
    const DrawAudit::Report audit = DrawAudit::verify(dm().context(), bill);
    ASSERT_TRUE(audit.ok) << audit.failure.toStdString();
    QString error;
    ASSERT_TRUE(DrawRecordData::load(dm().context(), bill, false, {}, kToday, &d, &error))
        << error.toStdString();
    EXPECT_EQ(d.chainHead, audit.projectHead);
    // The chain head is expected to be 64 characters long.
    ASSERT_EQ(d.chainHead.size(), 64);
    const QString text = PdfReader::text(write(d, "drawn.pdf"));
    EXPECT_TRUE(PdfReader::inOrder(
        text, kFooter + QStringList{"第 1 页 共 1 页", "电子记录校验值：" + audit.projectHead,
                                    "可用 panelpick-admin audit PRJ00000008 核验"}));
}

TEST_P(DrawRecordReportTest, AnUnknownProjectOrAFailingDatabaseGivesTheReasonAndNoRecord) {
    DrawRecordData d;
    QString error;
    // An unknown bill number fails with the same message the draw gives for it.
    EXPECT_FALSE(DrawRecordData::load(dm().context(), "PRJ404", false, {}, kToday, &d, &error));
    EXPECT_EQ(error, ProjectDraw::unknownProject("PRJ404"));
    // Dropping a table the loader queries makes it fail. The error it returns names that table.
    ASSERT_TRUE(s->execDirect("drop table ProjectSpeciality"));
    error.clear();
    EXPECT_FALSE(DrawRecordData::load(dm().context(), kBill, false, {}, kToday, &d, &error));
    EXPECT_TRUE(error.contains("ProjectSpeciality", Qt::CaseInsensitive)) << error.toStdString();
}

// Instantiates every test above once per database engine.
PANELPICK_ON_EVERY_ENGINE(DrawRecordReportTest);
