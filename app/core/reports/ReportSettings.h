#pragma once

#include <QString>

// The draw record's settings in Config.Ini, section COMSET, with the defaults
// that apply when a key is missing.
struct ReportSettings {
    bool print = false;                               // true: straight to the default printer
    int printLeft = 70;                               // left page margin, in pixels at 96 per inch
    int printTop = 70;                                // top page margin, in pixels at 96 per inch
    QString title = QStringLiteral("项目抽取结果表"); // PinrtTitle
    QString footerFirst = QStringLiteral("招标代理公司代表："); // PrintPageO
    QString footerSecond = QStringLiteral("业主单位：");        // PrintPageT
    QString footerThird = QStringLiteral("监督：");             // PrintThree

    static ReportSettings read();
};
