#pragma once

#include "BoundSql.h"

#include <QSqlDatabase>
#include <QString>

// The avoidance lists of a project: bidder units whose staff must not sit on
// its panel and single experts who must not, and the searches the avoidance
// window offers them from. Every change is written at once.
class AvoidanceStore {
public:
    enum class Result {
        Done,
        EmptyUnit,   // a unit without a name
        UnitTwice,   // the project already avoids that unit
        EmptyExpert, // an expert without a number
        ExpertTwice, // the project already avoids that expert
        Failed,      // database error, reason in error
    };
    // The window's message for a refusal; empty for Done and Failed.
    static QString refusalText(Result result);

    // The register's units (UnitName) whose name contains text literally;
    // every unit for an empty text.
    static BoundSql unitSearch(const QString& text);
    // Experts (expertID, expertName, Employer) by name or employer, each box
    // matched literally. A box left
    // empty does not take part, so a name alone finds that name only; both
    // empty list every expert.
    static BoundSql expertSearch(const QString& name, const QString& employer);
    // The project's avoided units (bidderName) and experts (expertID,
    // expertName).
    static BoundSql avoidedUnits(const QString& billID);
    static BoundSql avoidedExperts(const QString& billID);

    explicit AvoidanceStore(QSqlDatabase db) : db_(std::move(db)) {}

    // Whether the register holds a unit whose name contains text.
    bool unitFound(const QString& text, bool* found, QString* error = nullptr);
    // Adds a unit to the register, so that it can be avoided and picked
    // elsewhere too.
    bool addUnitToRegister(const QString& unitName, QString* error = nullptr);

    // The project avoids the unit (matched by exact name against the
    // experts' employer) or the expert.
    Result addUnit(const QString& billID, const QString& unitName, QString* error = nullptr);
    Result addExpert(const QString& billID, const QString& expertID, const QString& expertName,
                     QString* error = nullptr);
    bool removeUnit(const QString& billID, const QString& unitName, QString* error = nullptr);
    bool removeExpert(const QString& billID, const QString& expertID, QString* error = nullptr);

private:
    // Runs the existence check and the insert in one transaction.
    Result addOnce(const BoundSql& exists, const BoundSql& insert, Result twice, QString* error);

    QSqlDatabase db_;
};
