#pragma once

#include <QString>

// The reasons a workbook cannot be read, worded once for both formats.
class WorkbookMessage {
public:
    static QString cannotOpen();                            // 无法打开文件
    static QString notWorkbook(const QString& detail = {}); // 不是Excel工作簿（detail）
    static QString corrupt(const QString& detail = {}); // 文件已损坏或不完整（detail）
    static QString tooLarge(const QString& detail);     // 工作簿太大…（detail）
    static QString encrypted();                         // 有密码保护
    static QString noSheets();                          // 工作簿中没有工作表
    static QString noSuchSheet(const QString& name);    // 工作簿中没有工作表“name”
    static QString outOfMemory();                       // 内存不足
    // The reason the named file cannot be read: "reason：path".
    static QString onFile(const QString& reason, const QString& path);
    // The reason a sheet cannot be read: "无法读取工作表“name”：reason".
    static QString onSheet(const QString& reason, const QString& name);
};
