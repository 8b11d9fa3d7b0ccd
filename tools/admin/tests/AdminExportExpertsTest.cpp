/*
 * Checks export-experts on every engine against three seeded experts. The CSV files are read back
 * as UTF-8 text, and a file name given without an extension is written as .xlsx. A wrong command
 * line exits 2 and a file that cannot be written exits 1.
 */
#include "AdminRun.h"
#include "EngineTest.h"
#include "TempHome.h"

#include <QFile>
#include <QFileInfo>

// panelpick-admin export-experts on a register of each engine.
class AdminExportExperts : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // 0002 is inserted before 0001, and one employer contains a doubled quote. This tests that
        // the export orders rows by number and keeps the apostrophe; 0003 has a null specialty.
        ASSERT_TRUE(db->exec(
            "insert into expert (expertID, expertName, PY, Employer, Mobile, sex, specialty, "
            "specialtyClass) values "
            "('0002', '李四', 'LS', 'O''Brien 院', '13900000002', '男', '水利', '经济类'), "
            "('0001', '张三', 'ZS', '城建局', '13800000001', '女', '建筑', '技术类'), "
            "('0003', '王五', 'WW', '城建局', '13700000003', '男', null, '技术类')"));
    }
    int run(const QStringList& args) { return runAdminOn(*db, args, &out, &err); }
    QString path(const QString& name) const { return db->home().dir() + "/" + name; }
    // The text after the byte-order mark.
    static QString read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString out, err;
};

// Each case's output file is the argument ending in .csv, wherever it stands among the options. A
// query of % yields only the header row, so the query text is not treated as a wildcard that
// matches everyone.
TEST_P(AdminExportExperts, WritesWhatTheSearchBoxFindsWithTheGridsTitles) {
    const QString header =
        QStringLiteral("专家编号,专家姓名,工作单位,固定电话,移动电话,性别,专家行业,职称,"
                       "专业类别,职务\r\n");
    const QString zhang = QStringLiteral("0001,张三,城建局,,13800000001,女,建筑,,技术类,\r\n");
    const QString li = QStringLiteral("0002,李四,O'Brien 院,,13900000002,男,水利,,经济类,\r\n");
    struct Case {
        QStringList args;
        QString file;
    };
    // 0003 has no industry: the search box never finds him.
    const QList<Case> cases{
        {{path("all.csv")}, header + zhang + li},
        {{"--query", "O'Brien", path("one.csv")}, header + li},
        {{path("none.csv"), "--query", "%"}, header},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(QStringList{"export-experts"} + c.args), 0) << err.toStdString();
        const QString file = c.args.filter(".csv").first();
        EXPECT_EQ(read(file).toStdString(), c.file.toStdString());
        EXPECT_TRUE(out.startsWith("exported ")) << out.toStdString();
    }

    // Given a path with no extension, the tool writes the .xlsx file and reports the completed
    // path along with the count.
    ASSERT_EQ(run({"export-experts", path("experts")}), 0) << err.toStdString();
    EXPECT_EQ(out.trimmed(), "exported 2 experts to " + path("experts.xlsx"));
    EXPECT_GT(QFileInfo(path("experts.xlsx")).size(), 0);
}

// Usage errors exit 2 with a usage text. A path inside a missing folder exits 1 with an error and
// no success line on out.
TEST_P(AdminExportExperts, AWrongCommandLineOrAnUnwritableFileSaysSo) {
    for (const QStringList& args : QList<QStringList>{
             {}, {"--query"}, {"--query", "x"}, {"a.xlsx", "b.xlsx"}, {"--all", "a.xlsx"}}) {
        EXPECT_EQ(run(QStringList{"export-experts"} + args), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(err.startsWith("usage:")) << err.toStdString();
    }
    EXPECT_EQ(run({"export-experts", path("no/such/folder/experts.xlsx")}), 1);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_TRUE(out.isEmpty());
}

PANELPICK_ON_EVERY_ENGINE(AdminExportExperts);
