#pragma once

#include "ReportSettings.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

class DbContext;

// What the three reports print, read from the database by app/core and
// painted by the renderers. Every value is the text as printed: a missing
// value is an empty text, never "NULL".

// "项目抽取结果表": the draw record of one project.
struct DrawRecordData {
    struct Row {
        QString expertName;
        QString mobile; // printed below the name
        QString employer;
        QString icno; // the evaluation specialty the expert was drawn for
        QString state;
    };

    ReportSettings settings;
    QDate fillDate; // "填表日期："
    QString projectName;
    QString billID;
    QString tzxz;        // "招标类型："
    QString zbfs;        // "招标方式："
    QString projectUnit; // "招标人名称："
    QString beginDate;   // "评标开始日期：" yyyy-MM-dd
    QString beginTime;   // "评标开始时间：" hh:mm:ss
    QString jbrName;     // "抽取人姓名："
    QString jbrTel;      // "手机号码："
    QString place;       // "评标地点："
    QString avoidance;   // "回避：" units then experts, each followed by ";"
    QString demand;      // "抽取条件" class:text,人数n人； per demand row
    QList<Row> rows;
    // The hash of the project's last audit row, printed under the footer so
    // that the paper commits to the electronic record; empty without one.
    QString chainHead;

    // Reads the project, its demand and avoidance texts and its result rows
    // (all of them, or only the experts who agreed to attend), in the order
    // they were drawn. False with the reason when the project is unknown or
    // the database fails.
    static bool load(const DbContext& db, const QString& billID, bool agreedOnly,
                     const ReportSettings& settings, const QDate& today, DrawRecordData* out,
                     QString* error);
};

// "专 家 签 到 表": the sign-in sheet of one project.
struct SignInData {
    struct Row {
        QString expertID;
        QString expertName;
        // From the register as it is now, for a window that shows more than
        // the sheet prints.
        QString employer;
        QString specialty;
    };

    QString billID;
    QString drawDate; // "抽取时间：" the project's EditDate, yyyy-MM-dd
    QString projectName;
    QString projectUnit;
    QList<Row> rows;

    static bool load(const DbContext& db, const QString& billID, bool agreedOnly, SignInData* out,
                     QString* error);
};

// "专 家 档 案": one expert's card.
struct ExpertCardData {
    QString expertID, expertName, idCard, birthday, sex, xl, title, school, employer, tel, mobile,
        tel2, email, address, specialty, city, specialtyClass, year, certified1, certified1NO,
        certified2, certified2NO, certified3, certified3NO;
    QByteArray photo; // as stored; empty for none

    static bool load(const DbContext& db, const QString& expertID, ExpertCardData* out,
                     QString* error);
};
