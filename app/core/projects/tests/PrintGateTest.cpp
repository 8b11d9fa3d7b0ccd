/*
 * Checks PrintGate, which decides whether it is still too early to print for an evaluation. The
 * start is built from the day of the begin value and the time of day of the end value. Printing
 * opens strictly after the point two hours before that start. Values may be date-times or stored
 * text, and a missing begin or an empty end keeps printing closed.
 */
#include "PrintGate.h"

#include <gtest/gtest.h>

namespace {

struct GateCase {
    const char* name;
    QVariant begin;
    QVariant end;
    QDateTime now;
    bool tooEarly;
};

} // namespace

TEST(PrintGate, OpensTwoHoursBeforeTheStartAndNotASecondEarlier) {
    // Evaluation on 2026-03-10 at 09:30:00: the day of the begin date, the
    // time of the end date.
    const QVariant begin = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    // The end's 700 milliseconds are dropped, so the start comes out at 09:30:00 exactly.
    const QVariant end = QDateTime(QDate(2026, 3, 11), QTime(9, 30, 0, 700));
    const QList<GateCase> cases{
        {"a day before", begin, end, QDateTime(QDate(2026, 3, 9), QTime(9, 30)), true},
        {"exactly two hours before", begin, end, QDateTime(QDate(2026, 3, 10), QTime(7, 30)), true},
        {"one second later", begin, end, QDateTime(QDate(2026, 3, 10), QTime(7, 30, 1)), false},
        {"during the evaluation", begin, end, QDateTime(QDate(2026, 3, 10), QTime(10, 0)), false},
        {"stored as text", "2026-03-10", "2026-03-10 09:30:00",
         QDateTime(QDate(2026, 3, 10), QTime(7, 29, 59)), true},
        {"text, after the gate", "2026-03-10 00:00:00", "2026-03-10T09:30:00.000",
         QDateTime(QDate(2026, 3, 10), QTime(8, 0)), false},
        {"no begin date", QVariant(), end, QDateTime(QDate(2030, 1, 1), QTime(0, 0)), true},
        {"no time", begin, "", QDateTime(QDate(2030, 1, 1), QTime(0, 0)), true},
    };
    // At exactly two hours before the start it is still too early; one second later it is not.
    for (const GateCase& c : cases)
        EXPECT_EQ(PrintGate::TooEarlyToPrint(c.begin, c.end, c.now), c.tooEarly) << c.name;
    EXPECT_EQ(PrintGate::evaluationStart(begin, end), QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
}
