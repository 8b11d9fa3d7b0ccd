#pragma once

#include "BoundSql.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The expert operations that the expert editor, the import and the search
// share: the industry catalogue, the numbering and the specialty links.
class TDataModuleExpert {
public:
    explicit TDataModuleExpert(QSqlDatabase db) : db_(std::move(db)) {}

    enum class LinkResult { Done, Duplicate, Failed };

    // Adds the trimmed industry name to the catalogue when it is not there,
    // with the next four-digit number. A failure is only reported: the
    // expert is saved all the same.
    bool EnsureSpecialty(const QString& name, QString* error = nullptr);
    bool DeleteExpertLinks(const QString& number, QString* error = nullptr);

    // The next expert number: four digits with leading zeros, and on past
    // 9999 (10000, 10001 …); numbers that are not all digits do not count.
    // Empty with the reason on a database error.
    QString NextExpertNumber(QString* error = nullptr);
    // The number that follows an expert number in the same numbering.
    static QString ExpertNumberAfter(const QString& number);

    // The editor's drop-downs: the industries and the titles, by name.
    static QString industriesQuery() {
        return QStringLiteral("SELECT specialtyName FROM specialty ORDER BY specialtyName");
    }
    static QString titlesQuery() {
        return QStringLiteral("SELECT title FROM title ORDER BY title");
    }

    // The expert's evaluation specialties: pr_full and tid.
    static BoundSql linksQuery(const QString& number);
    // The projects the expert was drawn for.
    static BoundSql projectsQuery(const QString& number);
    // The record set of an editor opened on one expert.
    static BoundSql oneExpertCondition(const QString& number);

    // Links the expert to a specialty; Duplicate when the link is there.
    LinkResult addLink(const QString& number, int tid, QString* error = nullptr);
    // Moves a link to another specialty; Duplicate when the expert already
    // has that one (the link is then left as it was).
    LinkResult changeLink(const QString& number, int oldTid, int newTid, QString* error = nullptr);
    bool deleteLink(const QString& number, int tid, QString* error = nullptr);

    // The stored photograph (empty for none), read and written apart from
    // the record: a record set of many experts never carries the pictures.
    bool photo(const QString& number, QByteArray* bytes, QString* error = nullptr);
    bool setPhoto(const QString& number, const QByteArray& bytes, QString* error = nullptr);
    // The record set of an editor that holds the experts added in it.
    static BoundSql addedExpertsCondition(const QStringList& numbers);

    // Deletes the expert and its links in one transaction; its rows in
    // projects stay, as the projects' record.
    bool deleteExpert(const QString& number, QString* error = nullptr);

private:
    bool hasLink(const QString& number, int tid, bool* has, QString* error);

    QSqlDatabase db_;
};
