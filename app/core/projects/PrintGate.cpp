/*
 * Decides whether printing is still too early by joining the day of beginDate with the time of day
 * of endDate into one evaluation start.
 */
#include "PrintGate.h"

#include "SqlDateTime.h"

QDateTime PrintGate::evaluationStart(const QVariant& beginDate, const QVariant& endDate) {
    const QDateTime day = SqlDateTime::parse(beginDate);
    const QDateTime time = SqlDateTime::parse(endDate);
    // A missing date on either side gives an invalid start, which TooEarlyToPrint treats as too
    // early.
    if (!day.isValid() || !time.isValid())
        return {};
    const QTime t = time.time();
    // Rebuilding the time from hour, minute and second drops any milliseconds.
    return QDateTime(day.date(), QTime(t.hour(), t.minute(), t.second()));
}

bool PrintGate::TooEarlyToPrint(const QVariant& beginDate, const QVariant& endDate,
                                const QDateTime& now) {
    const QDateTime start = evaluationStart(beginDate, endDate);
    if (!start.isValid())
        return true;
    // At exactly kMinutesBefore minutes before the start it is still too early; printing is
    // allowed only after that moment.
    return now <= start.addSecs(-kMinutesBefore * 60);
}
