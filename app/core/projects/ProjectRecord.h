#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// A project as the wizard registers it: what the office typed, and the draw
// conditions the candidate rules read (city, recent-draw window, cap).
struct ProjectRecord {
    QString billID;
    QString name;
    QString unit;
    // Registration day.
    QDate editDate;
    // The evaluation's day (only its date counts) and its start (only its
    // time of day counts).
    QDate beginDate;
    QDateTime beginTime;
    QString place;
    QString location;
    QString approvalDept;
    QString approvalNo;
    QString tenderDept;
    QString tenderNo;
    QString investment;
    QString biddingMethod;
    QString handlerName;
    QString handlerTel;
    QString handlerID;
    QString supervisor;
    QString agency;
    // Empty: experts of any city.
    QString city;
    // Days before the evaluation within which drawn experts are left out; 0 off.
    int gapDay = 0;
    // At most this many experts of one employer; 0 no limit.
    int perEmployer = 0;
};
