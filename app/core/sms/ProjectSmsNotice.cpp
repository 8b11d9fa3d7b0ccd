/*
 * Builds one project's notice. load reads the project header and composes the text from the
 * Config.Ini pieces, the evaluation day and the place. It then reads the result rows and filters
 * them through recipients.
 */
#include "ProjectSmsNotice.h"

#include "ConfigIni.h"
#include "NotificationText.h"
#include "ProjectHeader.h"
#include "ResultListModel.h"
#include "SqlRun.h"

#include <QSet>
#include <QSqlQuery>

ProjectSmsNotice::Pieces ProjectSmsNotice::fromConfig() {
    const QString section = QStringLiteral("COMSET");
    return {ConfigIni::readString(
                section, "SMS1",
                QStringLiteral("尊敬的专家，您好，您被xx评标专家系统抽取为评标专家，开标日期")),
            ConfigIni::readString(section, "SMS2", QStringLiteral("评标地点：")),
            ConfigIni::readString(section, "SMS3", QStringLiteral(",请您准时参加！"))};
}

QString ProjectSmsNotice::compose(const Pieces& pieces, const QVariant& beginDate,
                                  const QString& place) {
    // Pieces "A", "B", "C", place "P" and a day D give "A" + D + "B" + "P" + "C"; no separators
    // are added.
    return pieces.sms1 + NotificationText::evaluationDay(beginDate) + pieces.sms2 + place +
           pieces.sms3;
}

QList<ProjectSmsNotice::Recipient>
ProjectSmsNotice::recipients(const QList<Recipient>& resultRows) {
    QList<Recipient> chosen;
    QSet<QString> seen;
    for (Recipient row : resultRows) {
        row.mobile = row.mobile.trimmed();
        // A blank state counts as not declined, without asking isFailedContact.
        const bool declined =
            !row.state.trimmed().isEmpty() && ResultListModel::isFailedContact(row.state);
        // Mobiles are compared after trimming, so "138 " and "138" are one recipient; the first
        // row in result order keeps the number.
        if (row.mobile.isEmpty() || declined || seen.contains(row.mobile))
            continue;
        seen.insert(row.mobile);
        chosen.append(row);
    }
    return chosen;
}

bool ProjectSmsNotice::load(const QSqlDatabase& db, const QString& id, QString* error) {
    *this = ProjectSmsNotice();
    billID = id;
    ProjectHeader project;
    if (!ProjectHeader::read(db, id, &project, error))
        return false;
    found = project.found;
    // An unknown project is not an error: true with found false, no text and no recipients.
    if (!found)
        return true;
    projectName = project.name;
    text = compose(fromConfig(), project.beginDate, project.place);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // ORDER BY id gives the result order that recipients keeps.
    if (!RunBound(q,
                  "SELECT expertName, Mobile, state FROM ProjectList WHERE billid = ? ORDER BY id",
                  {id}, error))
        return false;
    QList<Recipient> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    to = recipients(rows);
    return true;
}
