#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// What the draw window shows and speaks of a project: its number and name,
// the evaluation's date, time and place, and whether it is archived.
struct ProjectHeader {
    bool found = false;
    QString billID;
    QString name;
    QVariant beginDate; // PBBeginDate: its day is the evaluation day
    QVariant endDate;   // PBENDDate: its time of day is the start time
    QString place;      // KBDD
    bool archived = false;

    // False with the database's reason; found tells whether the row exists.
    static bool read(const QSqlDatabase& db, const QString& billID, ProjectHeader* out,
                     QString* error);
};
