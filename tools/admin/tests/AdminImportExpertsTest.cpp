/*
 * Tests import-experts on each engine against a two-sheet workbook written in SetUp: the first
 * sheet has every heading in kHeadings, and the second lacks the last one. Each run goes through
 * runAdminOn, and the checks compare the printed memo lines and counts with what the expert table
 * holds afterwards.
 */
#include "AdminRun.h"
#include "ExpertImport.h"
#include "ImportTest.h"
#include "OpenpyxlBook.h"
#include "TempHome.h"

#include <gtest/gtest.h>

namespace {

const QVariantList kHeadings{"专家姓名",   "工作单位", "性别",     "职称",     "职务",    "城市",
                             "身份证号码", "移动电话", "专家类别", "专家行业", "专家专业"};

// Builds one row in kHeadings order, with the mobile as a 64-bit integer cell. The specialties
// default to empty, and a null name gives a nameless row.
QVariantList expert(const QVariant& name, const QString& specialties = {}) {
    return {name,     "甲单位", "男",       "工程师", "", "南京", "", qint64(13800138000),
            "技术类", "建筑",   specialties};
}

} // namespace

// panelpick-admin import-experts on a database of each engine, opened by the
// tool the way the program opens it.
class AdminImportExperts : public ImportTest {
protected:
    AdminImportExperts() : ImportTest(true) {}
    void SetUp() override {
        ImportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        book = db->home().path("experts.xlsx");
        QString error;
        // The first sheet has no fixed-line column; the second lacks the
        // specialties, which every row needs.
        QVariantList partial = kHeadings;
        // The header drops its last heading and each row drops its last field with mid(0, 10), so
        // the second sheet's rows stay aligned with its shorter header.
        partial.removeLast();
        ASSERT_TRUE(OpenpyxlBook::write(
            book,
            {{"名单", {kHeadings, expert("张三", "工程/土建"), expert(QVariant()), expert("李四")}},
             {"旧表", {partial, expert("王五").mid(0, 10), expert("赵六").mid(0, 10)}}},
            &error))
            << error.toStdString();
    }
    int run(const QStringList& args) { return runAdminOn(*db, args, &out, &err); }
    QString book;
    QString out, err;
};

// Of the first sheet's three rows, the nameless one produces no memo line and no refusal, so two
// experts are imported, each with a kTelProblem memo. The integer mobile comes back as its plain
// digits under id 0002.
TEST_P(AdminImportExperts, TheFirstSheetByDefaultWithItsMemoAndTheCounts) {
    ASSERT_EQ(run({"import-experts", book}), 0) << err.toStdString();
    EXPECT_EQ(out, "张三" + ExpertImport::kTelProblem + "\n" + "李四" + ExpertImport::kTelProblem +
                       "\nimported 2 experts, 2 links, 0 rows refused\n");
    EXPECT_EQ(db->scalar("SELECT Mobile FROM expert WHERE expertID = '0002'").toString(),
              "13800138000");

    // Refused rows are the sheet's fault, not the tool's: the run succeeds.
    ASSERT_EQ(run({"import-experts", book, "--sheet", "旧表"}), 0) << err.toStdString();
    // Both rows of the shorter sheet are refused with kRowFailed and nothing is added, which
    // leaves the two experts from the first run.
    EXPECT_EQ(out, "王五" + ExpertImport::kRowFailed + "\n" + "赵六" + ExpertImport::kRowFailed +
                       "\nimported 0 experts, 0 links, 2 rows refused\n");
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM expert").toInt(), 2);
}

// Usage errors exit 2 and start with "usage:". A missing file, a text file named .xlsx and an
// unknown sheet exit 1 with a reason, and the last error names the sheet. No case writes to out or
// imports anyone.
TEST_P(AdminImportExperts, AFileOrSheetThatCannotBeReadAndAWrongCommandLine) {
    db->home().write("not.xlsx", "专家姓名,移动电话\n");
    const struct {
        QStringList args;
        int rc;
    } cases[] = {
        {{"import-experts"}, 2},
        {{"import-experts", "--sheet", "名单"}, 2},
        {{"import-experts", book, "--sheet"}, 2},
        {{"import-experts", book, book}, 2},
        {{"import-experts", book, "--sheet", "a", "--sheet", "b"}, 2},
        {{"import-experts", book, "--all"}, 2},
        {{"import-experts", db->home().path("none.xlsx")}, 1},
        {{"import-experts", db->home().path("not.xlsx")}, 1},
        {{"import-experts", book, "--sheet", "无此表"}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), c.rc) << c.args.join(' ').toStdString();
        EXPECT_FALSE(err.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_TRUE(out.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_EQ(err.startsWith("usage:"), c.rc == 2) << err.toStdString();
    }
    EXPECT_TRUE(err.contains("无此表"));
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM expert").toInt(), 0);
}

PANELPICK_ON_EVERY_ENGINE(AdminImportExperts);
