/*
 * Seeds the specialty tree shared by the import tests. It also gives them two readers of the
 * resulting register: every expert as "number name", and one expert's specialty links.
 */
#include "ImportTest.h"

#include "DMsys.h"
#include "OpenpyxlBook.h"
#include "SqlRun.h"

#include <QSqlQuery>

void ImportTest::SetUp() {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    // This runs after the base SetUp, so a skipped engine returns earlier. OpenpyxlBook::available
    // caches the probe across tests.
    if (writesWorkbooks_ && !OpenpyxlBook::available())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    ASSERT_TRUE(db->exec("INSERT INTO SpecialityClass (pr_ID, Pr_parent, pr_name) VALUES "
                         "(1, NULL, '工程'), (2, 1, '土建'), (3, 2, '房屋'), (4, NULL, '货物'), "
                         "(5, 4, '电脑'), (6, NULL, '')"))
        << db->error().toStdString();
}

QStringList ImportTest::experts() {
    QStringList list;
    QSqlQuery q(db->dm().ADOCon());
    EXPECT_TRUE(q.exec("SELECT expertID, expertName FROM expert ORDER BY expertID"));
    while (q.next())
        list << q.value(0).toString() + " " + q.value(1).toString();
    return list;
}

QList<int> ImportTest::links(const QString& number) {
    QList<int> keys;
    QSqlQuery q(db->dm().ADOCon());
    // The number is bound, not spliced in. A failed run gives no error text and yields an empty
    // list.
    EXPECT_TRUE(RunBound(q, "SELECT tid FROM expertSpecialtyType WHERE eid = ? ORDER BY tid",
                         {number}, nullptr));
    while (q.next())
        keys << q.value(0).toInt();
    return keys;
}
