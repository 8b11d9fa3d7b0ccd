/*
 * Checks the sign-in sheet end to end: SignInData::load reads a project's draw from the fixture
 * database, SignInReport writes it as a PDF, and PdfReader reads back the page count, page size
 * and text so their order can be compared. The fixture's load and write helpers use EXPECT rather
 * than ASSERT, so a failed load or write is reported and the test still goes on with what came
 * back. Each test is a TEST_P and runs once for each parameter of the fixture.
 */
#include "SignInReport.h"
#include "PdfReader.h"
#include "ProjectDraw.h"
#include "ProjectReportTest.h"

namespace {

// The column headings keep the inner spaces they print with, since they are matched against the
// text read back from the PDF.
const QStringList kHeadings{"序号",     "专家编号",     "专  家  姓  名",
                            "专家签名", "签到日期时间", "备    注"};

} // namespace

class SignInReportTest : public ProjectReportTest {
protected:
    // agreedOnly goes straight to SignInData::load; the error text is shown only when the load
    // fails.
    SignInData load(bool agreedOnly) {
        SignInData d;
        QString error;
        EXPECT_TRUE(SignInData::load(dm().context(), kBill, agreedOnly, &d, &error))
            << error.toStdString();
        return d;
    }
    // Writes to the fixture's pdf path for name and returns that path even when writing failed, so
    // the later reads report the failure too.
    QString write(const SignInData& d, const QString& name) {
        QString error;
        const QString file = pdf(name);
        EXPECT_TRUE(SignInReport(d).writePdf(file, &error)) << error.toStdString();
        return file;
    }
};

TEST_P(SignInReportTest, PrintsTheSheetInOrderOnA4Landscape) {
    threeRows();
    const SignInData d = load(false);
    const QString file = write(d, "signin.pdf");
    EXPECT_EQ(PdfReader::pages(file), 1);
    // 842 by 595 points is A4 turned to landscape.
    EXPECT_EQ(PdfReader::pageSize(file), QSize(842, 595));
    // The expected order is the title, the project header, the headings, the three rows as number,
    // expert ID and name, the remarks line and the page footer.
    EXPECT_TRUE(PdfReader::inOrder(PdfReader::text(file),
                                   QStringList{"专 家 签 到 表", "项目编号：", kBill, "抽取时间：",
                                               "2026-05-02", "项目名称：", "城东污水处理厂改造工程",
                                               "项目单位：", "市城建局"} +
                                       kHeadings +
                                       QStringList{"1", "0101", "张三", "2", "0102", "李四", "3",
                                                   "0103", "王五", "备注", "第 1 页 共 1 页"}));
}

// The sheet's question offers the agreed experts on Yes, the draw record's
// on No: both come to the same rows.
TEST_P(SignInReportTest, OnlyTheAgreedExpertsWhenAskedWithTheirEmployerFromTheRegister) {
    threeRows();
    // Changing the register after the draw shows that load takes the employer from the expert
    // table, not from the draw's own row.
    ASSERT_TRUE(
        s->db().exec("update expert set Employer = ? where expertID = ?", {"新单位", "0101"}));
    const SignInData agreed = load(true);
    ASSERT_EQ(agreed.rows.size(), 1);
    EXPECT_EQ(agreed.rows[0].expertID, "0101");
    EXPECT_EQ(agreed.rows[0].employer, "新单位");
    EXPECT_EQ(agreed.rows[0].specialty, "市政");
    const QString text = PdfReader::text(write(agreed, "agreed.pdf"));
    EXPECT_TRUE(text.contains("张三"));
    EXPECT_FALSE(text.contains("李四"));
    EXPECT_FALSE(text.contains("王五"));
    // The same data without the filter still gives all three rows.
    EXPECT_EQ(load(false).rows.size(), 3);
}

TEST_P(SignInReportTest, ManyRowsRunOverPagesWithHeadingsOnEachAndRemarksAtTheEnd) {
    QStringList names;
    // Two-digit numbers keep the IDs and names in order: i = 7 gives "0307" and "签到07".
    for (int i = 1; i <= 40; ++i) {
        const QString n = QString::number(i).rightJustified(2, '0');
        names << "签到" + n;
        row({"03" + n, "签到" + n, "1380000" + n, "单位" + n, "给排水", "同意参加评标"});
    }
    const QString file = write(load(false), "many.pdf");
    const int pages = PdfReader::pages(file);
    // Forty rows need at least three pages; only this floor is checked, so the layout may vary.
    ASSERT_GE(pages, 3);
    EXPECT_TRUE(PdfReader::inOrder(PdfReader::text(file), names + QStringList{"备注"}));
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const QString text = PdfReader::text(file, p);
        // The project header is printed on the first page only, while the headings and "第 p 页 共 n
        // 页" repeat on every page.
        EXPECT_EQ(text.contains("项目名称："), p == 1);
        EXPECT_TRUE(PdfReader::inOrder(
            text, kHeadings + QStringList{QString("第 %1 页 共 %2 页").arg(p).arg(pages)}));
    }
}

TEST_P(SignInReportTest, MissingValuesPrintEmptyAndAnUnknownProjectIsRefused) {
    // Nulls in the project row and a result row holding only a name check that missing values
    // print as nothing.
    ASSERT_TRUE(s->db().exec(
        "update project set EditDate = null, ProjcetUnit = null where BillID = ?", {kBill}));
    ASSERT_TRUE(s->db().exec("insert into ProjectList (billid, expertName) values (?, ?)",
                             {kBill, "孤行"}));
    const SignInData d = load(false);
    EXPECT_EQ(d.drawDate, "");
    const QString text = PdfReader::text(write(d, "missing.pdf"));
    EXPECT_FALSE(text.contains("null", Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(PdfReader::inOrder(text, {"抽取时间：", "项目单位：", "孤行", "备注"}));

    SignInData none;
    QString error;
    // An unknown bill fails with the same message the draw gives.
    EXPECT_FALSE(SignInData::load(dm().context(), "PRJ404", false, &none, &error));
    EXPECT_EQ(error, ProjectDraw::unknownProject("PRJ404"));
}

PANELPICK_ON_EVERY_ENGINE(SignInReportTest);
