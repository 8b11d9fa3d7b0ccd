/*
 * Renders projects as tab-separated text lines: list gives one summary line per project, and show
 * writes one project's row column by column, then four related tables through section. Every cell
 * goes through field, which writes dates in a fixed form and turns tabs and line breaks into
 * blanks. Each query runs through RunBound. The first failure returns false with the database's
 * reason and keeps the lines already appended.
 */
#include "ProjectOverview.h"

#include "PrintGate.h"
#include "SqlRun.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Appends a heading and one line per row of a query over the project.
bool section(const QSqlDatabase& db, const QString& heading, const QString& sql,
             const QString& billID, QStringList* lines, QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The heading is appended only after the query ran, so a failing query adds no heading, while
    // an empty table still gives its heading alone.
    if (!RunBound(q, sql, {billID}, error))
        return false;
    *lines << heading;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << ProjectOverview::field(q.value(i));
        *lines << fields.join('\t');
    }
    return true;
}

} // namespace

QString ProjectOverview::field(const QVariant& value) {
    // A null value gives an empty field. A QDateTime gives, for example, "2026-01-05 09:30:00", a
    // QDate gives "2026-01-05", and any other type goes through toString.
    if (value.isNull())
        return {};
    QString text;
    if (value.metaType().id() == QMetaType::QDateTime)
        text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    else if (value.metaType().id() == QMetaType::QDate)
        text = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    else
        text = value.toString();
    text.replace('\t', ' ').replace('\r', ' ').replace('\n', ' ');
    return text;
}

bool ProjectOverview::list(const QSqlDatabase& db, QStringList* lines, QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!RunBound(q,
                  "SELECT p.BillID, p.ProJectName, p.PBBeginDate, p.PBENDDate, "
                  "(SELECT COUNT(*) FROM ProjectList l WHERE l.billid = p.BillID) "
                  "FROM project p ORDER BY p.BillID",
                  {}, error))
        return false;
    while (q.next()) {
        // The start combines PBBeginDate's day with PBENDDate's time of day. An invalid start, as
        // when either value is missing, prints as an empty field. The last column is the
        // correlated ProjectList count.
        const QDateTime start = PrintGate::evaluationStart(q.value(2), q.value(3));
        *lines << QStringList{field(q.value(0)), field(q.value(1)),
                              start.isValid() ? field(start) : QString(), q.value(4).toString()}
                      .join('\t');
    }
    return true;
}

bool ProjectOverview::show(const QSqlDatabase& db, const QString& billID, bool* found,
                           QStringList* lines, QString* error) {
    *found = false;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!RunBound(q, "SELECT * FROM project WHERE BillID = ?", {billID}, error))
            return false;
        if (!q.next())
            return true;
        *found = true;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            *lines << rec.fieldName(i) + '\t' + field(q.value(i));
    }
    // && runs the sections in this order and stops at the first that fails, so the headings after
    // it are then absent.
    return section(db, QStringLiteral("demand"),
                   "SELECT specialtyClass, typeName, typeNameText, num, finishNum FROM "
                   "ProjectSpeciality WHERE billID = ? ORDER BY id",
                   billID, lines, error) &&
           section(db, QStringLiteral("avoided units"),
                   "SELECT bidderName FROM projectHbdw WHERE BillID = ? ORDER BY bidderName",
                   billID, lines, error) &&
           section(db, QStringLiteral("avoided experts"),
                   "SELECT expertID, expertName FROM ProjectHbExpert WHERE BillID = ? ORDER BY "
                   "expertID",
                   billID, lines, error) &&
           section(db, QStringLiteral("result"),
                   "SELECT expertID, expertName, Mobile, specialtyClass, state, ICNO, Employer "
                   "FROM ProjectList WHERE billid = ? ORDER BY id",
                   billID, lines, error);
}
