/*
 * Builds the telephone notification's spoken text and the list of numbers to dial. fromConfig
 * reads the text pieces from the COMSET section of Config.Ini, and compose joins them with the
 * evaluation date, time and place. dialQueue filters the result rows and drops repeated mobile
 * numbers. All members are static and share no state.
 */
#include "NotificationText.h"

#include "ConfigIni.h"
#include "SqlDateTime.h"

#include <QLocale>
#include <QSet>

NotificationText::Pieces NotificationText::fromConfig() {
    const QString section = QStringLiteral("COMSET");
    // Both trailing pieces come from the same str3 key and differ only in their defaults.
    return {
        ConfigIni::readString(
            section, "str1",
            QStringLiteral("尊敬的专家，您好，您被评标专家系统抽取为评标专家，开标日期:")),
        ConfigIni::readString(section, "str2", QStringLiteral(",评标地点：")),
        ConfigIni::readString(
            section, "str3", QStringLiteral(",同意参加评标请按1键，不能参加请按2键，重听请按9键!")),
        ConfigIni::readString(
            section, "str3", QStringLiteral("同意参加评标请按1键，不能参加请按2键，重听请按9键!"))};
}

QString NotificationText::compose(const Pieces& pieces, const QVariant& beginDate,
                                  const QVariant& endDate, const QString& place) {
    const QDateTime end = SqlDateTime::parse(endDate);
    const QString date = evaluationDay(beginDate);
    // The time is taken from endDate, not beginDate. An invalid end gives an empty time, so the
    // rest of the sentence is still spoken.
    const QString time =
        end.isValid() ? end.time().toString(QStringLiteral("hh:mm:ss")) : QString();
    return pieces.str1 + date + QStringLiteral("，开标时间：") + time + pieces.str2 + place +
           pieces.str3First + pieces.str3Second;
}

QString NotificationText::evaluationDay(const QVariant& beginDate) {
    const QDateTime begin = SqlDateTime::parse(beginDate);
    return begin.isValid() ? QLocale(QLocale::Chinese, QLocale::China)
                                 .toString(begin.date(), QLocale::ShortFormat)
                           : QString();
}

QStringList NotificationText::dialQueue(const QList<ResultLine>& rows, bool everyone) {
    QStringList queue;
    QSet<QString> seen;
    for (const ResultLine& row : rows) {
        // The state filter runs before the duplicate check, so a number skipped on an earlier row
        // can still be queued by a later row that is still to be contacted.
        if (!everyone && row.state != kToBeContacted)
            continue;
        // Numbers are compared after trimming, so a number with surrounding spaces counts as the
        // same number without them.
        const QString mobile = row.mobile.trimmed();
        if (mobile.isEmpty() || seen.contains(mobile))
            continue;
        seen.insert(mobile);
        queue << mobile;
    }
    return queue;
}
