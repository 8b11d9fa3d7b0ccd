#pragma once

#include "DrawTest.h"
#include "TempHome.h"

#include <QDateTime>

// A project with every field of the printed record filled in, and helpers
// for its result rows, on a fresh database of each engine.
class ProjectReportTest : public DrawTest {
protected:
    static inline const QString kBill = QStringLiteral("PRJ00000007");
    static inline const QDateTime kEvaluation{QDate(2026, 5, 10), QTime(10, 0)};
    static inline const QDate kToday{2026, 5, 9};

    void SetUp() override {
        DrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        s->project(kBill, kEvaluation);
        ASSERT_TRUE(s->db().exec(
            "update project set ProJectName = ?, TZXZ = ?, ZBFS = ?, ProjcetUnit = ?, JBRName = ?, "
            "jbrtel = ?, KBDD = ?, EditDate = ? where BillID = ?",
            {"城东污水处理厂改造工程", "政府投资", "公开招标", "市城建局", "王经办", "13811112222",
             "市民中心三楼", QDateTime(QDate(2026, 5, 2), QTime(9, 30)), kBill}));
    }

    struct Row {
        QString id, name, mobile, employer, icno, state;
    };
    // A result row as a draw and the contact would have left it; its expert
    // in the register too.
    void row(const Row& r) {
        ASSERT_TRUE(s->db().exec("insert into expert (expertID, expertName, Mobile, Employer, "
                                 "specialty, specialtyClass, enabled) values (?, ?, ?, ?, ?, ?, ?)",
                                 {r.id, r.name, r.mobile, r.employer, "市政", "技术类", true}));
        ASSERT_TRUE(
            s->db().exec("insert into ProjectList (billid, expertID, expertName, Mobile, "
                         "Employer, specialtyClass, state, ICNO) values (?, ?, ?, ?, ?, "
                         "?, ?, ?)",
                         {kBill, r.id, r.name, r.mobile, r.employer, "技术类", r.state, r.icno}));
    }
    // Three experts: only the first agreed to attend.
    void threeRows() {
        row({"0101", "张三", "13900000001", "市设计院", "给排水", "同意参加评标"});
        row({"0102", "李四", "13900000002", "省规划院", "经济类", "没时间"});
        row({"0103", "王五", "13900000003", "交通大学", "给排水", "待联系"});
    }
    QString pdf(const QString& name) { return s->db().home().path(name); }
};
