/*
 * Checks that ProjectQuery::search matches the typed text literally against a project's name, unit
 * and initials on every engine. found runs the bound query and returns the matching BillIDs
 * sorted, so engines that return rows in different orders compare alike.
 */
#include "ProjectQuery.h"
#include "DMsys.h"
#include "EngineTest.h"
#include "SqlRun.h"

#include <QSqlQuery>
#include <QStringList>

class ProjectQueryTest : public EngineTest {
protected:
    QStringList found(const QString& text) {
        QSqlQuery q(db->dm().ADOCon());
        QString error;
        EXPECT_TRUE(RunBound(q, ProjectQuery::search(text), &error)) << qPrintable(error);
        QStringList bills;
        while (q.next())
            bills << q.value("BillID").toString();
        bills.sort();
        return bills;
    }
};

TEST_P(ProjectQueryTest, NameUnitAndInitialsMatchWhatWasTypedLiterally) {
    ASSERT_TRUE(db->exec("insert into project (BillID, ProJectName, ProjcetUnit, PY) values "
                         "('P1', 'O''Brien 大楼', '城建局', 'OBDL'), "
                         "('P2', '100% 完工', '水务局', 'WG'), "
                         "('P3', '绿化', 'O_Brien 公司', 'LH'), "
                         "('P4', '道路', '交通局', 'DL')"));
    struct Case {
        const char* text;
        QStringList bills;
    };
    // An empty text matches every project and a quote is bound rather than spliced. % and _ match
    // only themselves, and initials match in either case, so DL finds both OBDL and DL.
    for (const Case& c : {Case{"", {"P1", "P2", "P3", "P4"}}, Case{"O'Brien", {"P1"}},
                          Case{"%", {"P2"}}, Case{"_", {"P3"}}, Case{"水务", {"P2"}},
                          Case{"DL", {"P1", "P4"}}, Case{"dl", {"P1", "P4"}}, Case{"nothing", {}}})
        EXPECT_EQ(found(c.text), c.bills) << c.text;
}

PANELPICK_ON_EVERY_ENGINE(ProjectQueryTest);
