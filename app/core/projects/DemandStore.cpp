/*
 * Checks and writes a project's demand rows (class, specialty, head count) in ProjectSpeciality,
 * and reads them back in insertion order. add validates its input without touching the database.
 * It then opens a transaction in which addChecked runs the duplicate checks, looks up a hand-typed
 * specialty's text, counts the candidates and inserts the row, and the transaction commits only on
 * Added. remove, setHeadCount and list are single statements on the same connection.
 */
#include "DemandStore.h"

#include "SpecialtyName.h"
#include "SqlRun.h"

#include <QSqlQuery>

// The head-count message comes from headCountRangeText, so it follows kMinHeadCount and
// kMaxHeadCount. Added and Failed return empty.
QString DemandStore::refusalText(AddResult result) {
    switch (result) {
    case AddResult::NeedsSpecialty:
        return QStringLiteral("技术类专家必须选择评标专业");
    case AddResult::ClassTwice:
        return QStringLiteral("经济类与造价类只能添加一次");
    case AddResult::SpecialtyTwice:
        return QStringLiteral("已经添加了相同的评标专业");
    case AddResult::SpecialtyNotANumber:
        return QStringLiteral("评标专业必须是专业编号（整数），请通过“选择专业[F3]”选择");
    case AddResult::UnknownSpecialty:
        return QStringLiteral("没有这个评标专业，请通过“选择专业[F3]”选择");
    case AddResult::HeadCountOutOfRange:
        return headCountRangeText();
    case AddResult::UnknownClass:
        return QStringLiteral("专家类别只能是技术类、经济类或造价类");
    case AddResult::Added:
    case AddResult::Failed:
        break;
    }
    return {};
}

QString DemandStore::headCountRangeText() {
    // With the current constants the placeholders become 1 and 99.
    return QStringLiteral("抽取人数必须在%1到%2之间").arg(kMinHeadCount).arg(kMaxHeadCount);
}

DemandStore::AddResult DemandStore::add(const QString& billID, const QString& specialtyClass,
                                        const QString& specialtyText,
                                        const QString& specialtyDisplay, int headCount,
                                        QString* error) {
    // The class must equal one of the three exact strings from classes(); anything else, even with
    // extra spaces, is UnknownClass.
    if (!classes().contains(specialtyClass))
        return AddResult::UnknownClass;
    // Only a technical row names a specialty; a number left in the box when
    // the class changed means nothing for the others.
    std::optional<int> typeName;
    // The text is trimmed before parsing, so " 12 " gives 12, while "12a" or "1.5" fail toInt and
    // return SpecialtyNotANumber.
    const QString typed = specialtyText.trimmed();
    if (specialtyClass == kTechnical && !typed.isEmpty()) {
        bool isNumber = false;
        const int number = typed.toInt(&isNumber);
        if (!isNumber)
            return AddResult::SpecialtyNotANumber;
        typeName = number;
    }
    // A technical row with an empty box arrives here with no typeName. Because the number check
    // comes first, a non-number is reported before a missing specialty.
    if (specialtyClass == kTechnical && !typeName)
        return AddResult::NeedsSpecialty;
    // The range is inclusive: 1 and 99 pass, 0 and 100 are refused.
    if (headCount < kMinHeadCount || headCount > kMaxHeadCount)
        return AddResult::HeadCountOutOfRange;

    // The checks and the row in one transaction, so a second writer cannot
    // slip the same class or specialty in between.
    if (!BeginTransaction(db_, error))
        return AddResult::Failed;
    // The picker's text is passed only when a specialty number was taken, so economic and cost
    // rows store an empty text.
    const AddResult result = addChecked(billID, specialtyClass, typeName,
                                        typeName ? specialtyDisplay : QString(), headCount, error);
    // Commits on Added and rolls back otherwise. Only a failed commit of an Added row becomes
    // Failed; other results keep their own reason.
    if (!FinishTransaction(db_, result == AddResult::Added, error) && result == AddResult::Added)
        return AddResult::Failed;
    return result;
}

DemandStore::AddResult DemandStore::addChecked(const QString& billID, const QString& specialtyClass,
                                               std::optional<int> typeName, QString typeText,
                                               int headCount, QString* error) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    // Economic and cost rows are limited by class to one per project. Technical rows skip this
    // check and are limited by specialty below.
    if (specialtyClass != kTechnical) {
        if (!RunBound(q, "SELECT 1 FROM ProjectSpeciality WHERE billID = ? AND specialtyClass = ?",
                      {billID, specialtyClass}, error))
            return AddResult::Failed;
        if (q.next())
            return AddResult::ClassTwice;
    }
    if (typeName) {
        // Any row of the project with the same typeName, whatever its class, makes this
        // SpecialtyTwice.
        if (!RunBound(q, "SELECT 1 FROM ProjectSpeciality WHERE billID = ? AND typeName = ?",
                      {billID, *typeName}, error))
            return AddResult::Failed;
        if (q.next())
            return AddResult::SpecialtyTwice;
        // A number typed by hand comes without the picker's text: the
        // specialty must exist, and its text is the one the picker shows.
        if (typeText.isEmpty()) {
            std::optional<QString> name;
            // A lookup error returns false; an unknown number leaves name without a value.
            if (!SpecialtyName::of(db_, *typeName, &name, error))
                return AddResult::Failed;
            if (!name)
                return AddResult::UnknownSpecialty;
            typeText = *name;
        }
    }

    // Linked experts count whether enabled or not: the figure tells the
    // office how large the specialty is, not how many the draw will find.
    const bool counted = typeName
                             ? RunBound(q, "SELECT COUNT(*) FROM expertSpecialtyType WHERE tid = ?",
                                        {*typeName}, error)
                             : RunBound(q, "SELECT COUNT(*) FROM expert WHERE specialtyClass = ?",
                                        {specialtyClass}, error);
    // COUNT(*) yields one row whenever it runs, so a missing row is treated as a failure too.
    if (!counted || !q.next())
        return AddResult::Failed;
    const int candidates = q.value(0).toInt();
    // finish() releases the count's result before the same query object runs the insert.
    q.finish();

    // The candidate count goes into finishNum, AgreeNum is written as 0 and specialty as an empty
    // string. A non-technical row stores typeName as NULL through nullInt. For specialty 12 with
    // 30 linked experts and a head count of 3, the row holds typeName 12, num 3 and finishNum 30.
    if (!RunBound(q,
                  "INSERT INTO ProjectSpeciality (billID, specialtyClass, typeName, typeNameText, "
                  "specialty, num, AgreeNum, finishNum) VALUES (?, ?, ?, ?, ?, ?, 0, ?)",
                  {billID, specialtyClass, typeName ? QVariant(*typeName) : nullInt(),
                   textValue(typeText), QStringLiteral(""), headCount, candidates},
                  error))
        return AddResult::Failed;
    return AddResult::Added;
}

bool DemandStore::remove(int id, QString* error) {
    QSqlQuery q(db_);
    // Returns true when the statement ran, even if no row had that id.
    return RunBound(q, "DELETE FROM ProjectSpeciality WHERE id = ?", {id}, error);
}

bool DemandStore::setHeadCount(int id, int headCount, QString* error) {
    // Checked before any database work. error is optional, so the message is written only when a
    // pointer is given.
    if (headCount < kMinHeadCount || headCount > kMaxHeadCount) {
        if (error)
            *error = headCountRangeText();
        return false;
    }
    QSqlQuery q(db_);
    // As with remove, an unknown id updates nothing and still returns true.
    return RunBound(q, "UPDATE ProjectSpeciality SET num = ? WHERE id = ?", {headCount, id}, error);
}

bool DemandStore::list(const QString& billID, QList<DemandEntry>* rows, QString* error) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!RunBound(q,
                  "SELECT id, specialtyClass, typeName, typeNameText, num, finishNum "
                  "FROM ProjectSpeciality WHERE billID = ? ORDER BY id",
                  {billID}, error))
        return false;
    // rows is cleared only after the query succeeded, so a failed call leaves the caller's
    // previous list in place.
    rows->clear();
    while (q.next()) {
        DemandEntry row;
        row.id = q.value(0).toInt();
        row.specialtyClass = q.value(1).toString();
        // A NULL typeName, as on economic and cost rows, leaves the optional empty instead of
        // becoming 0.
        if (!q.value(2).isNull())
            row.typeName = q.value(2).toInt();
        row.typeNameText = q.value(3).toString();
        row.num = q.value(4).toInt();
        row.finishNum = q.value(5).toInt();
        rows->append(row);
    }
    return true;
}
