#pragma once

#include <QDateTime>
#include <QVariant>

// The time gate of the draw record and the sign-in sheet: the names of a
// panel go on paper only from two hours before the evaluation starts.
class PrintGate {
public:
    static constexpr int kMinutesBefore = 120;

    // The evaluation's start: the day of beginDate at the time of day of
    // endDate, to the second (how the project stores them). Invalid when
    // either is missing or is no date-time.
    static QDateTime evaluationStart(const QVariant& beginDate, const QVariant& endDate);
    // True while now is not later than two hours before the start, and for
    // a project whose start is not known: a panel is never printed early.
    static bool TooEarlyToPrint(const QVariant& beginDate, const QVariant& endDate,
                                const QDateTime& now);

    static QString refusalText() { return QStringLiteral("时间未到，不能打印"); }
};
