#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the telephone notification says and whom it calls: the spoken text is
// put together from the office's pieces in Config.Ini and the project's
// evaluation date, time and place; the dial queue from the result rows.
class NotificationText {
public:
    struct Pieces {
        QString str1;
        QString str2;
        // Read twice: the instructions are spoken once more at the end.
        QString str3First;
        QString str3Second;
    };
    // The pieces as Config.Ini holds them now, each with its own default.
    static Pieces fromConfig();

    // str1 + date + "，开标时间：" + time + str2 + place + str3 + str3. The date
    // is the day of beginDate in the office's short form (2026/5/20), the
    // time the time of day of endDate as hh:mm:ss; a missing one is spoken
    // as nothing rather than as a wrong day.
    static QString compose(const Pieces& pieces, const QVariant& beginDate, const QVariant& endDate,
                           const QString& place);
    // The evaluation day as the notices give it (2026/5/20); empty when the
    // date is missing. The text messages name the day the same way.
    static QString evaluationDay(const QVariant& beginDate);

    struct ResultLine {
        QString mobile;
        QString state;
    };
    // The numbers to call, in result order: every row's, or only those of
    // rows still "待联系". Rows without a number are left out, and a number
    // is called once however often it appears.
    static QStringList dialQueue(const QList<ResultLine>& rows, bool everyone);

    static inline const QString kToBeContacted = QStringLiteral("待联系");
};
