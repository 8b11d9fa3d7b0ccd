/*
 * Runs once per database engine and checks the data initialisation against a register holding
 * three experts, one drawn project, its demand, avoidances and audit trail. Each test drives
 * DataInitialiser::run through initialise(), which also moves the test clock so that log rows and
 * copy names carry the run's time. The tests cover four cases: a run copies the emptied tables
 * under a time suffix and then empties them; a second run in the same minute fails; a half-done
 * run is rolled back; and DrawAudit afterwards ignores the log rows written before the
 * initialisation.
 */
#include "DataInitialiser.h"
#include "DrawAudit.h"
#include "DrawTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace {

const QString kBill = QStringLiteral("PRJ00000001");
const QDateTime kEvaluation(QDate(2027, 3, 10), QTime(9, 0));
const QDateTime kFirstRun(QDate(2026, 12, 13), QTime(10, 15, 5));

// Tables the initialisation must leave as they were.
const QStringList kKeptTables{
    "UserName", "City", "specialty", "SpecialityClass", "title",    "Unit",       "Str",
    "zb",       "tz",   "DL",        "DrawLog",         "DrawPool", "DrawLogHead"};

} // namespace

// A register with a drawn project, its demand, avoidance and audit trail.
class DataInitialiserTest : public DrawTest {
protected:
    // The clock is set before the draw so that the draw's log rows carry the first run's time.
    // Expert 0003 is avoided, so only 0001 and 0002 can fill the demand for two, which is why
    // exactly two result rows are asserted. The City row gives a kept table a row whose survival
    // can be checked.
    void SetUp() override {
        DrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        services.clock.at = kFirstRun;
        for (const char* id : {"0001", "0002", "0003"})
            s->expert({.id = id, .cls = "经济类", .employer = QString("单位") + id});
        s->project(kBill, kEvaluation);
        s->demand(kBill, "经济类", {}, "经济类", "", 2);
        s->avoidUnit(kBill, "某设计院");
        s->avoidExpert(kBill, "0003");
        ASSERT_TRUE(dm().RunDraw(kBill));
        ASSERT_EQ(s->resultIDs(kBill).size(), 2);
        ASSERT_TRUE(s->db().exec("INSERT INTO City (City) VALUES (?)", {"南京"}));
    }

    // The table name is spliced into the SQL, so this is only called with the fixed names used in
    // these tests.
    qint64 count(const QString& table) {
        return s->scalar("SELECT COUNT(*) FROM " + table).toLongLong();
    }

    QMap<QString, qint64> counts(const QStringList& tables) {
        QMap<QString, qint64> out;
        for (const QString& t : tables)
            out[t] = count(t);
        return out;
    }

    bool tableExists(const QString& name) {
        return dm().ADOCon().tables().contains(name, Qt::CaseInsensitive);
    }

    // The clock and the run's own time are set to the same moment, so the log row and the copy
    // name agree.
    DataInitialiser::Outcome initialise(const QDateTime& at) {
        services.clock.at = at;
        return DataInitialiser::run(dm().context(), at, "admin");
    }

    // On SQLite this lists the file copies lying beside the database file. Other engines give an
    // empty list, so comparisons of the list hold there trivially.
    QStringList copiesBeside() {
        if (GetParam() != DbEngine::Sqlite)
            return {};
        const QFileInfo file(dm().ADOCon().databaseName());
        return file.dir().entryList({"db-*.sqlite"}, QDir::Files);
    }

    // Counts of a table in a database file, on a connection of its own.
    static qint64 countInFile(const QString& path, const QString& table) {
        // A fresh connection name keeps this connection apart from the fixture's own connection.
        const QString name = QUuid::createUuid().toString();
        qint64 n = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(path);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec("SELECT COUNT(*) FROM " + table) && q.next())
                    n = q.value(0).toLongLong();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return n;
    }
};

TEST_P(DataInitialiserTest, CopiesFirstThenEmptiesTheRegisterAndProjectsOnly) {
    const auto emptied = counts(DataInitialiser::emptiedTables());
    // Both tables must hold rows beforehand, or the later check that they are empty would prove
    // nothing.
    ASSERT_GT(emptied["expert"], 0);
    ASSERT_GT(emptied["ProjectHbExpert"], 0);
    const auto kept = counts(kKeptTables);

    const DataInitialiser::Outcome out = initialise(kFirstRun);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    // The suffix is the run time to the minute, with the seconds dropped. The file copy below is
    // named to the second.
    EXPECT_EQ(out.tableSuffix, "202612131015");

    for (const QString& table : DataInitialiser::emptiedTables())
        EXPECT_EQ(count(table), 0) << table.toStdString();
    for (const QString& table : DataInitialiser::copiedTables())
        EXPECT_EQ(count(table + out.tableSuffix), emptied[table]) << table.toStdString();
    auto after = counts(kKeptTables);
    EXPECT_EQ(after["DrawLog"], kept["DrawLog"] + 1) << "the initialisation is on the record";
    // DrawLogHead moves with the new log row, so both it and DrawLog are reset before the
    // remaining kept tables are compared whole.
    after["DrawLog"] = kept["DrawLog"];
    after["DrawLogHead"] = kept["DrawLogHead"];
    EXPECT_EQ(after, kept);

    if (GetParam() == DbEngine::Sqlite) {
        EXPECT_EQ(QFileInfo(out.fileCopy).fileName(), "db-20261213101505.sqlite");
        // 0x0077 masks the group and other permission bits of QFile::Permissions, which must all
        // be clear.
        EXPECT_EQ(QFile::permissions(out.fileCopy) & 0x0077, 0) << "only its owner reads the copy";
        for (const QString& table : DataInitialiser::emptiedTables())
            EXPECT_EQ(countInFile(out.fileCopy, table), emptied[table]) << table.toStdString();
        // The copy holds the log as it was before the initialisation's own row, so the copy was
        // taken first.
        EXPECT_EQ(countInFile(out.fileCopy, "DrawLog"), kept["DrawLog"]);
    } else {
        EXPECT_TRUE(out.fileCopy.isEmpty());
    }
}

TEST_P(DataInitialiserTest, SecondRunInTheSameMinuteFailsAndChangesNothing) {
    const DataInitialiser::Outcome first = initialise(kFirstRun);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    // Putting an expert back gives an emptied table a row, so a wrongly emptying second run would
    // show.
    s->expert({.id = "0001"});
    const auto before = counts(DataInitialiser::emptiedTables() + kKeptTables);
    const QStringList copies = copiesBeside();

    // Thirty seconds later is still the same minute, so the second run would need the same table
    // suffix as the first.
    const DataInitialiser::Outcome second = initialise(kFirstRun.addSecs(30));
    EXPECT_FALSE(second.ok);
    EXPECT_FALSE(second.error.isEmpty());
    EXPECT_TRUE(second.fileCopy.isEmpty());
    EXPECT_EQ(counts(DataInitialiser::emptiedTables() + kKeptTables), before);
    EXPECT_EQ(copiesBeside(), copies) << "the failed run leaves no copy of its own";
    if (GetParam() == DbEngine::Sqlite) {
        EXPECT_EQ(countInFile(first.fileCopy, "expert"), 3) << "the first copy is intact";
    }
}

TEST_P(DataInitialiserTest, AFailureHalfWayRollsEverythingBack) {
    // The last table to be emptied is gone: every step before it must be undone.
    ASSERT_TRUE(s->execDirect("DROP TABLE ProjectSpeciality"));
    // The emptied tables checked are ones emptied before the dropped table, so a partial run would
    // have changed their counts.
    const auto before = counts(QStringList{"expert", "project", "projectList", "DrawLog"});

    const DataInitialiser::Outcome out = initialise(kFirstRun);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(counts(QStringList{"expert", "project", "projectList", "DrawLog"}), before);
    // No copied table may be left behind under the failed run's suffix.
    EXPECT_FALSE(tableExists("expert" + out.tableSuffix));
    EXPECT_TRUE(copiesBeside().isEmpty());
}

TEST_P(DataInitialiserTest, AProjectNumberGivenOutAgainIsAuditedOnItsOwnRows) {
    // Before the initialisation, the audit sees both picks of the project.
    const DrawAudit::Report before = DrawAudit::verify(dm().context(), kBill);
    ASSERT_TRUE(before.ok) << before.failure.toStdString();
    ASSERT_EQ(before.picks, 2);
    ASSERT_TRUE(initialise(kFirstRun).ok);

    // The emptied project's picks no longer count for the number.
    const DrawAudit::Report emptied = DrawAudit::verify(dm().context(), kBill);
    EXPECT_TRUE(emptied.ok) << emptied.failure.toStdString();
    EXPECT_EQ(emptied.picks, 0);
    // Only rows after the initialisation's log row count for the number, and none exist yet.
    EXPECT_TRUE(emptied.projectHead.isEmpty());
    QString error;
    EXPECT_TRUE(DrawAudit::projectHead(dm().context(), kBill, &error).isEmpty());

    // A new project under the same number, with a result row that no pick
    // since the initialisation wrote: an old pick of the same expert must not
    // vouch for it.
    s->expert({.id = "0001"});
    s->project(kBill, kEvaluation);
    // This writes a result row directly, with no logged pick. The audit must reject it even though
    // the same expert was picked before the initialisation.
    s->drawn(kBill, "0001");
    const DrawAudit::Report forged = DrawAudit::verify(dm().context(), kBill);
    EXPECT_FALSE(forged.ok);
}

PANELPICK_ON_EVERY_ENGINE(DataInitialiserTest);
