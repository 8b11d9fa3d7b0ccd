/*
 * Tests emergency designation, DrawEngine::emergencyPick, and the expert search of EmergencyQuery
 * on every engine. SetUp leaves one project and two experts. One of them breaks every draw rule:
 * it is disabled, in another city and avoided by the project. Tests then check that designation
 * still takes it and writes the full result row and an audit entry that DrawAudit verifies. They
 * also check that refusals leave both tables unchanged, and that search text is matched literally.
 */
#include "DrawAudit.h"
#include "DrawEngine.h"
#include "DrawTest.h"
#include "EmergencyQuery.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
const QString kBill = QStringLiteral("PRJ00000001");
const QDateTime kEvaluation(QDate(2026, 5, 10), QTime(10, 0));
} // namespace

class EmergencyPick : public DrawTest {
protected:
    // The base SetUp may skip the engine or fail to build the database; s must not be used then.
    void SetUp() override {
        DrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        s->project(kBill, kEvaluation);
        // Outside every rule: disabled, of another city, avoided.
        s->expert({.id = "0001", .cls = "造价类", .city = "苏州", .enabled = false});
        s->expert({.id = "0002", .cls = "经济类"});
        s->avoidExpert(kBill, "0001");
        // The current user is what emergencyPick records in DrawLog.userName.
        dm().setCurrentUser("张主任");
    }
    // The table name is pasted into the SQL text, so only fixed names are passed.
    int count(const char* table) {
        return s->scalar(QStringLiteral("select COUNT(*) from %1").arg(table)).toInt();
    }
};

TEST_P(EmergencyPick, AddsTheExpertWithHisOwnClassAndIsLoggedAsTheUsersDesignation) {
    const auto out = dm().drawEngine().emergencyPick(kBill, "0001");
    ASSERT_TRUE(out.ok()) << out.message.toStdString();
    QSqlQuery q(dm().ADOCon());
    ASSERT_TRUE(q.exec("select * from ProjectList"));
    ASSERT_TRUE(q.next());
    auto v = [&](const char* column) { return q.value(q.record().indexOf(column)).toString(); };
    EXPECT_EQ(v("billid"), kBill);
    EXPECT_EQ(v("expertID"), "0001");
    EXPECT_EQ(v("expertName"), "专家0001");
    EXPECT_EQ(v("TEL"), "025-0001");
    EXPECT_EQ(v("Mobile"), DrawScenario::mobileOf("0001"));
    EXPECT_EQ(v("Employer"), "单位0001");
    // The class comes from the expert's own register row (造价类), not from any demand of the
    // project.
    EXPECT_EQ(v("specialtyClass"), "造价类");
    EXPECT_EQ(v("state"), "待联系");
    // The three flags are concatenated, so "111" requires each of them to be 1.
    EXPECT_EQ(v("ischeck") + v("pf") + v("dialcount"), "111");
    EXPECT_EQ(v("ICNO"), "应急指定抽取");
    // sms, reType and reClass must all be empty for the concatenation to be empty.
    EXPECT_EQ(v("sms") + v("reType") + v("reClass"), "");
    EXPECT_EQ(s->scalar("select userName from DrawLog").toString(), "张主任");
    EXPECT_EQ(s->scalar("select demandRow from DrawLog").toString(), "应急指定抽取");
    const auto report = DrawAudit::verify(dm().context(), kBill);
    EXPECT_TRUE(report.ok) << report.failure.toStdString();
    EXPECT_EQ(report.picks, 1);
}

TEST_P(EmergencyPick, RefusesWhoIsAlreadyInTheResultByNumberOrMobile) {
    // 0003 has 0002's mobile number, with blanks around it.
    s->expert({.id = "0003", .cls = "经济类"});
    // 0003 gets 0002's mobile number padded with blanks. The expected refusal message names the
    // bare number, so the duplicate check compares the number with its blanks trimmed.
    ASSERT_TRUE(s->db().exec("update expert set Mobile = ? where expertID = ?",
                             {" " + DrawScenario::mobileOf("0002") + " ", "0003"}));
    ASSERT_TRUE(dm().drawEngine().emergencyPick(kBill, "0002").ok());
    // Counts are taken after the one accepted pick, so the loop can show that each refusal adds no
    // row to either table.
    const int rows = count("ProjectList");
    const int log = count("DrawLog");
    const struct {
        const char* expertID;
        QString message;
    } cases[] = {
        {"0002", DrawEngine::kAlreadyInResult},
        {"0003", DrawEngine::kMobileInResult.arg(DrawScenario::mobileOf("0002"))},
        {"9999", DrawEngine::kNotInRegister.arg("9999")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expertID);
        const auto out = dm().drawEngine().emergencyPick(kBill, c.expertID);
        EXPECT_EQ(out.status, DrawEngine::Status::Refused);
        EXPECT_EQ(out.message, c.message);
    }
    EXPECT_EQ(count("ProjectList"), rows);
    EXPECT_EQ(count("DrawLog"), log);
    // The same experts for another project are fine.
    EXPECT_TRUE(dm().drawEngine().emergencyPick("PRJ00000002", "0003").ok());
}

TEST_P(EmergencyPick, SearchIsLiteralAndNarrowsToOneSpecialty) {
    // The employer holds the LIKE wildcards % and _. 0010's two identical specialty links must
    // still give one search hit.
    s->expert({.id = "0010", .employer = "百分_之%研究院", .specialties = {21, 21}});
    s->expert({.id = "0011", .employer = "百分之研究院", .specialties = {22}});
    auto found = [&](const QString& text, std::optional<int> typeName) {
        QSqlQuery q(dm().ADOCon());
        const BoundSql sql =
            EmergencyQuery::search(text, typeName) + BoundSql(" order by expert.expertID");
        q.prepare(sql.text());
        for (const QVariant& v : sql.values())
            q.addBindValue(v);
        EXPECT_TRUE(q.exec());
        QStringList ids;
        while (q.next())
            ids << q.value(0).toString();
        return ids;
    };
    // As a LIKE pattern "_之%" would also match 0011's 百分之研究院; returning only 0010 shows the text
    // is matched literally.
    EXPECT_EQ(found("_之%", std::nullopt), QStringList{"0010"});
    EXPECT_EQ(found("研究院", std::nullopt), QStringList({"0010", "0011"}));
    EXPECT_EQ(found("研究院", 21), QStringList{"0010"});
    EXPECT_EQ(found("", 22), QStringList{"0011"});
    // The four hits are 0001, 0002, 0010 and 0011; disabled 0001 is found too.
    EXPECT_EQ(found("专家00", std::nullopt).size(), 4);

    std::optional<int> t;
    EXPECT_TRUE(EmergencyQuery::parseTypeName(" 21 ", &t));
    EXPECT_EQ(t, 21);
    EXPECT_TRUE(EmergencyQuery::parseTypeName("", &t));
    EXPECT_FALSE(t.has_value());
    // Text that is not a number once trimmed is rejected, so it never reaches the SQL.
    EXPECT_FALSE(EmergencyQuery::parseTypeName("21 or 1=1", &t));
}

PANELPICK_ON_EVERY_ENGINE(EmergencyPick);
