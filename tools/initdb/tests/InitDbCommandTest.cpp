/*
 * Exercises runInitDb against a temporary application home: the desktop file is made owner-only,
 * leaves no partial file and is never overwritten; --demo yields experts to draw from; --upgrade
 * restores only what was dropped; an unknown argument creates nothing. The server case runs only
 * when a PostgreSQL test server is configured and works on a database made and dropped just for
 * the run. Each check opens its own TSysDM inside a block, so it is released before runInitDb runs
 * again.
 */
#include "InitDbCommand.h"
#include "DMsys.h"
#include "ScriptedPrompt.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Gives -1 when the query fails, so a missing table can never pass for an empty one.
int countOf(TSysDM& dm, const QString& table) {
    QSqlQuery q(dm.ADOCon());
    return q.exec("select COUNT(*) from " + table) && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

TEST(InitDb, CreatesTheDesktopDatabaseOwnerOnlyAndNeverOverwritesIt) {
    TempHome home;
    QString out, err;
    ASSERT_EQ(runInitDb({}, &out, &err), 0) << err.toStdString();
    const QString file = home.path("mdf/db.sqlite");
    const auto perms = QFile::permissions(file);
    // Neither group nor others may read the file.
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_FALSE(QFile::exists(file + ".partial"));
    {
        // Catches any prompt the open would show, so its last message can explain a failed open.
        ScriptedPrompt prompt;
        TSysDM dm;
        // Opens the database by a path written with backslashes; the later tests use forward
        // slashes.
        ASSERT_TRUE(dm.OpenAccessDatabase("\\mdf\\db.sqlite")) << prompt.last().toStdString();
        // A fresh database holds one UserName row and no experts.
        EXPECT_EQ(countOf(dm, "UserName"), 1);
        EXPECT_EQ(countOf(dm, "expert"), 0);
        // This row is the marker that shows whether a later run touched the file.
        ASSERT_TRUE(QSqlQuery(dm.ADOCon()).exec("insert into City (city) values ('南京')"));
    }
    // --demo on an existing file must fail, and the City count of 1 shows the data survived.
    EXPECT_EQ(runInitDb({"--demo"}, &out, &err), 1);
    EXPECT_TRUE(err.contains("already exists"));
    TSysDM dm;
    ASSERT_TRUE(dm.OpenAccessDatabase("\\mdf\\db.sqlite"));
    EXPECT_EQ(countOf(dm, "City"), 1);
}

TEST(InitDb, DemoDatabaseHasExpertsToDrawFrom) {
    TempHome home;
    QString out, err;
    ASSERT_EQ(runInitDb({"--demo"}, &out, &err), 0) << err.toStdString();
    TSysDM dm;
    ASSERT_TRUE(dm.OpenAccessDatabase("/mdf/db.sqlite"));
    EXPECT_GT(countOf(dm, "expert"), 0);
    EXPECT_GT(countOf(dm, "SpecialityClass"), 0);
}

TEST(InitDb, UpgradeAddsOnlyTheMissingTablesAndColumns) {
    TempHome home;
    QString out, err;
    // Before any database exists, an upgrade has nothing to work on and ends with 1.
    EXPECT_EQ(runInitDb({"--upgrade"}, &out, &err), 1) << "no database yet";
    ASSERT_EQ(runInitDb({"--demo"}, &out, &err), 0) << err.toStdString();
    int experts = 0;
    {
        TSysDM dm;
        ASSERT_TRUE(dm.OpenAccessDatabase("/mdf/db.sqlite"));
        experts = countOf(dm, "expert");
        // Dropping a table and a column makes the file look like one from an older program.
        ASSERT_TRUE(QSqlQuery(dm.ADOCon()).exec("DROP TABLE SmsLog"));
        ASSERT_TRUE(QSqlQuery(dm.ADOCon()).exec("ALTER TABLE CallLog DROP COLUMN sipResponse"));
    }
    ASSERT_EQ(runInitDb({"--upgrade"}, &out, &err), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("SmsLog, CallLog.sipResponse")) << out.toStdString();
    // A second upgrade finds nothing to add.
    ASSERT_EQ(runInitDb({"--upgrade"}, &out, &err), 0);
    EXPECT_TRUE(out.contains("up to date"));
    TSysDM dm;
    ASSERT_TRUE(dm.OpenAccessDatabase("/mdf/db.sqlite"));
    // SmsLog comes back empty while the expert count is unchanged, so the upgrade added without
    // rewriting data.
    EXPECT_EQ(countOf(dm, "SmsLog"), 0);
    EXPECT_EQ(countOf(dm, "expert"), experts);
}

TEST(InitDb, UnknownArgumentIsRefused) {
    TempHome home;
    QString out, err;
    // An unknown argument ends with 2 before any file is created.
    EXPECT_EQ(runInitDb({"--force"}, &out, &err), 2);
    EXPECT_FALSE(QFile::exists(home.path("mdf/db.sqlite")));
}

TEST(InitDb, CreatesTheServerDatabaseThatTheDataLinkNames) {
    if (!TestDatabase::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server (PANELPICK_TEST_PG)";
    // An empty database on the test server, named in a data link.
    const QString name = "pp_initdb_" + QUuid::createUuid().toString(QUuid::Id128).left(10);
    QString error;
    ASSERT_TRUE(TestDatabase::postgresAdminExec("CREATE DATABASE " + name, &error))
        << error.toStdString();
    TempHome home;
    // A data link naming the test server's host, port, user and the new database.
    home.write(
        "conn.udl",
        QStringLiteral("[oledb]\n; Everything after this line is an OLE DB initstring\n"
                       "Provider=PostgreSQL;Data Source=%1,%2;Initial Catalog=%3;User ID=%4\n")
            .arg(TestDatabase::postgresSetting("host"), TestDatabase::postgresSetting("port"), name,
                 TestDatabase::postgresSetting("user"))
            .toUtf8());
    QString out, err;
    EXPECT_EQ(runInitDb({"--server", home.path("conn.udl")}, &out, &err), 0) << err.toStdString();
    // The second run finds UserName readable and refuses with 1.
    EXPECT_EQ(runInitDb({"--server", home.path("conn.udl")}, &out, &err), 1);
    EXPECT_TRUE(err.contains("already holds"));
    {
        TSysDM dm;
        ASSERT_TRUE(dm.OpenServerDatabase(home.path("conn.udl"), &error)) << error.toStdString();
        EXPECT_EQ(countOf(dm, "UserName"), 1);
    }
    // WITH (FORCE) drops the database even if a connection is still open; the result is ignored.
    TestDatabase::postgresAdminExec("DROP DATABASE " + name + " WITH (FORCE)", nullptr);
}
