#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The text message the message program sends for one project and whom it
// goes to: SMS1 + the evaluation day + SMS2 + the place + SMS3 (section
// COMSET of Config.Ini), to the drawn experts of the result list.
class ProjectSmsNotice {
public:
    struct Pieces {
        QString sms1;
        QString sms2;
        QString sms3;
    };
    struct Recipient {
        QString expertName;
        QString mobile;
        QString state;
    };

    // The pieces as Config.Ini holds them now; the defaults are those the
    // parameter dialog shows, the main program having no reader of its own.
    static Pieces fromConfig();
    static QString compose(const Pieces& pieces, const QVariant& beginDate, const QString& place);
    // The result rows to message, in result order. An expert who has
    // declined or could not be reached is left out: the notice asks him to
    // come, and his place goes to a replacement, who is in the list. So is
    // a row without a mobile number, and a number already taken.
    static QList<Recipient> recipients(const QList<Recipient>& resultRows);

    // Reads the project and its result; found is false for an unknown
    // project. False with the database's reason.
    bool load(const QSqlDatabase& db, const QString& billID, QString* error);

    bool found = false;
    QString billID;
    QString projectName;
    QString text;
    QList<Recipient> to;
};
