#pragma once

#include <QDateTime>
#include <QString>

class DbContext;

// Empties the expert register and every project so that an installation can
// start afresh, and loses nothing doing it:
//  1. the whole database is copied first. A desktop database is copied whole
//     into a file beside it, "db-YYYYMMDDhhmmss.sqlite" (SQLite's VACUUM
//     INTO, which gives a consistent copy of a database in use); the copy is
//     opened and its experts, projects and result rows counted against the
//     database before anything is emptied. A server keeps its copies inside:
//  2. in one transaction, the former expert, project and result rows are kept
//     in the tables expertT, projectT and projectListT (T the minute,
//     YYYYMMDDhhmm), then experts, specialty links, projects, demand,
//     avoidance and results are emptied, and the audit trail gets a row that
//     says so. A failure anywhere rolls the whole transaction back: a second
//     run in the same minute fails on its copy names and changes nothing (its
//     own file copy, of data that did not change, is removed again).
// Users, settings, every reference list and the audit trail of the draws
// (DrawLog, DrawPool) are kept: the trail is the proof of earlier draws.
class DataInitialiser {
public:
    struct Outcome {
        bool ok = false;
        // The file the desktop database was copied to (empty on a server).
        QString fileCopy;
        // The minute that names the copied tables (YYYYMMDDhhmm).
        QString tableSuffix;
        // The database layer's reason when it failed.
        QString error;
    };

    // The tables emptied, in the order they are emptied.
    static const QStringList& emptiedTables();
    // The tables copied before they are emptied.
    static const QStringList& copiedTables();

    static Outcome run(const DbContext& db, const QDateTime& now, const QString& userName);
};
