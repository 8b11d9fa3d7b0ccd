#pragma once

#include <QSqlDatabase>
#include <QString>

// The three conditions a project's draw runs under: the experts' city (empty
// for any), the days before the evaluation within which experts drawn for
// another project are left out (0 switches it off) and how many experts of
// one employer may sit (0 for no limit).
struct DrawConditionValues {
    QString city;
    int gapDay = 0;
    int num3 = 0;
};

// Reads and changes the draw conditions of one registered project.
class DrawConditions {
public:
    static constexpr int kMaxSameEmployer = 5;

    enum class Result {
        Saved,
        UnknownProject,
        DayCountNotANumber,
        SameEmployerOutOfRange,
        Failed, // database error, reason in error
    };
    // The message for a refusal; empty for Saved and Failed.
    static QString refusalText(Result result);

    explicit DrawConditions(QSqlDatabase db) : db_(std::move(db)) {}

    // The project's conditions; found false (and true returned) when no
    // project has the number.
    bool read(const QString& billID, DrawConditionValues* values, bool* found,
              QString* error = nullptr);
    // Writes the three conditions together, or nothing. The day count is
    // the text of its box: it must be a whole number of days, and is refused
    // before anything is written.
    Result write(const QString& billID, const QString& city, const QString& gapDayText, int num3,
                 QString* error = nullptr);

private:
    Result writeChecked(const QString& billID, const QString& city, int gapDay, int num3,
                        QString* error);

    QSqlDatabase db_;
};
