/*
 * Implements panelpick-initdb: runInitDb parses the arguments and hands control to one of three
 * helpers, which create the desktop SQLite file under the application home, create the tables in a
 * server database named by a data-link file, or add what is missing to either. Each helper opens
 * its own TSysDM, writes a one-line report to out or err, and returns 0 or 1; 2 is kept for a
 * command line that does not parse. Existing data is refused rather than overwritten, the desktop
 * file by its mere presence and a server database by a readable UserName table.
 */
#include "InitDbCommand.h"

#include "AppHome.h"
#include "DMsys.h"
#include "DataLink.h"
#include "RegisterGenerator.h"
#include "SchemaInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

constexpr char kUsage[] = "usage: panelpick-initdb [--demo] [--server DATA-LINK-FILE]\n"
                          "       panelpick-initdb --upgrade [--server DATA-LINK-FILE]\n";

// Refuses as soon as the file exists, whatever its contents, so a second run never alters a
// database in use.
int createDesktopDatabase(bool demo, QString* out, QString* err) {
    const QString file = AppHome::path("mdf/db.sqlite");
    if (QFileInfo::exists(file)) {
        *err = QStringLiteral("%1 already exists; it is left as it is.\n").arg(file);
        return 1;
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        *err = QStringLiteral("cannot create the folder of %1\n").arg(file);
        return 1;
    }
    // Built under a temporary name and renamed when complete, so that a failure
    // never leaves a half-made database where the program looks for one. The
    // file is the owner's alone.
    const QString partial = file + ".partial";
    // Clears a leftover from an earlier failed run, so the open below starts from an empty file.
    QFile::remove(partial);
    {
        // Creating the empty file first lets it be made owner-only before any data is written into
        // it; the block closes the handle before the database opens the file.
        QFile f(partial);
        if (!f.open(QIODevice::WriteOnly) ||
            !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            *err = QStringLiteral("cannot create %1: %2\n").arg(partial, f.errorString());
            return 1;
        }
    }
    QString error;
    bool ok = false;
    {
        TSysDM dm;
        ok = dm.OpenDatabase(
            DbEngine::Sqlite, [&](QSqlDatabase& db) { db.setDatabaseName(partial); }, &error);
        QSqlDatabase db = dm.ADOCon();
        ok = ok && SchemaInstaller::install(db, DbEngine::Sqlite, &error);
        // Each step runs only if the previous one succeeded, so error holds the first failure;
        // demo data is added only when asked for.
        ok = ok && (!demo || RegisterGenerator::fillDemo(db, &error));
    }
    // Any failure, the rename included, removes the partial file so the next run starts clean.
    if (!ok || !QFile::rename(partial, file)) {
        QFile::remove(partial);
        *err = QStringLiteral("cannot create %1: %2\n").arg(file, error);
        return 1;
    }
    *out = QStringLiteral("created %1%2\n").arg(file, demo ? " with demo data" : "");
    return 0;
}

int createServerDatabase(const QString& dataLink, bool demo, QString* out, QString* err) {
    QString error;
    const auto link = DataLink::fromFile(dataLink, &error);
    if (!link) {
        *err = error + "\n";
        return 1;
    }
    TSysDM dm;
    if (!dm.OpenDatabase(
            link->engine(), [&](QSqlDatabase& db) { link->configure(db); }, &error)) {
        *err = QStringLiteral("cannot connect: %1\n").arg(error);
        return 1;
    }
    QSqlQuery probe(dm.ADOCon());
    // A query that succeeds on UserName is taken to mean the schema is already installed; on an
    // empty database it fails and installation goes ahead.
    if (probe.exec("SELECT COUNT(*) FROM UserName")) {
        *err = QStringLiteral("database %1 already holds the tables; it is left as it is.\n")
                   .arg(link->database());
        return 1;
    }
    QSqlDatabase db = dm.ADOCon();
    // Short-circuiting means demo data is loaded only after the schema installed without error.
    if (!SchemaInstaller::install(db, link->engine(), &error) ||
        (demo && !RegisterGenerator::fillDemo(db, &error))) {
        *err = QStringLiteral("cannot create the tables: %1\n").arg(error);
        return 1;
    }
    *out = QStringLiteral("created the tables in database %1 on %2\n")
               .arg(link->database(), link->host());
    return 0;
}

// Adds the tables and columns a newer program needs to a database made by an
// older one; what is there already is left alone.
int upgradeDatabase(const QString& dataLink, QString* out, QString* err) {
    QString error;
    TSysDM dm;
    DbEngine engine = DbEngine::Sqlite;
    QString name;
    // An empty data-link path selects the desktop file, which must already exist, since an upgrade
    // never creates a database.
    if (dataLink.isEmpty()) {
        name = AppHome::path("mdf/db.sqlite");
        if (!QFileInfo::exists(name)) {
            *err =
                QStringLiteral("%1 does not exist; run panelpick-initdb to create it.\n").arg(name);
            return 1;
        }
        if (!dm.OpenDatabase(
                engine, [&](QSqlDatabase& db) { db.setDatabaseName(name); }, &error)) {
            *err = QStringLiteral("cannot open %1: %2\n").arg(name, error);
            return 1;
        }
    } else {
        const auto link = DataLink::fromFile(dataLink, &error);
        if (!link) {
            *err = error + "\n";
            return 1;
        }
        engine = link->engine();
        name = link->database();
        if (!dm.OpenDatabase(
                engine, [&](QSqlDatabase& db) { link->configure(db); }, &error)) {
            *err = QStringLiteral("cannot connect: %1\n").arg(error);
            return 1;
        }
    }
    QSqlDatabase db = dm.ADOCon();
    QStringList added;
    // added receives names of tables and of table.column pairs, so dropping SmsLog and
    // CallLog.sipResponse reports "added to …: SmsLog, CallLog.sipResponse".
    if (!SchemaInstaller::addMissingTables(db, engine, &added, &error)) {
        *err = QStringLiteral("cannot add the missing tables and columns to %1: %2\n")
                   .arg(name, error);
        return 1;
    }
    *out = added.isEmpty() ? QStringLiteral("%1 is up to date\n").arg(name)
                           : QStringLiteral("added to %1: %2\n").arg(name, added.join(", "));
    return 0;
}

} // namespace

// Options may come in any order; --server takes the next argument, so a trailing --server has none
// and is refused as unknown with code 2, and --help returns at once with code 0 wherever it
// stands.
int runInitDb(const QStringList& arguments, QString* out, QString* err) {
    bool demo = false;
    bool upgrade = false;
    QString server;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == "--demo") {
            demo = true;
        } else if (a == "--upgrade") {
            upgrade = true;
        } else if (a == "--server" && i + 1 < arguments.size()) {
            server = arguments[++i];
        } else if (a == "--help" || a == "-h") {
            *out = kUsage;
            return 0;
        } else {
            *err = QStringLiteral("unknown argument %1\n").arg(a) + kUsage;
            return 2;
        }
    }
    // --demo with --upgrade is refused before anything is opened.
    if (upgrade && demo) {
        *err = QStringLiteral("--upgrade adds no demo data\n") + kUsage;
        return 2;
    }
    if (upgrade)
        return upgradeDatabase(server, out, err);
    return server.isEmpty() ? createDesktopDatabase(demo, out, err)
                            : createServerDatabase(server, demo, out, err);
}
