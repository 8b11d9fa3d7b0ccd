#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The projects as plain text for scripts and checks: what the windows stored,
// one record a line, fields separated by tabs (a tab or line break inside a
// value is written as a blank, so that every record stays one line).
class ProjectOverview {
public:
    // One line per project, by number: BillID, ProJectName, the evaluation's
    // start ("yyyy-MM-dd hh:mm:ss", empty when not known) and the number of
    // experts in its result.
    static bool list(const QSqlDatabase& db, QStringList* lines, QString* error);

    // The project's row (one "column<TAB>value" line per column), then its
    // demand, avoided units, avoided experts and result, each under a heading
    // line ("demand", "avoided units", "avoided experts", "result") with one
    // line per row. found is false for an unknown number.
    static bool show(const QSqlDatabase& db, const QString& billID, bool* found, QStringList* lines,
                     QString* error);

    static QString field(const QVariant& value);
};
