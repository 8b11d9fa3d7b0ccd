/*
 * Builds the user-facing texts for why a workbook cannot be read. Each text is a fixed message,
 * and some add a detail in full-width parentheses. onFile and onSheet wrap any of these reasons
 * with the file path or the sheet name.
 */
#include "WorkbookMessage.h"

#include <QDir>

namespace {

// An empty detail leaves the message bare, so callers that take the default {} get no empty
// parentheses. For example, corrupt("读取超时") appends （读取超时） to the message.
QString withDetail(const QString& message, const QString& detail) {
    return detail.isEmpty() ? message : message + u'（' + detail + u'）';
}

} // namespace

QString WorkbookMessage::cannotOpen() {
    return QStringLiteral("无法打开文件");
}

QString WorkbookMessage::notWorkbook(const QString& detail) {
    return withDetail(QStringLiteral("不是Excel工作簿"), detail);
}

QString WorkbookMessage::corrupt(const QString& detail) {
    return withDetail(QStringLiteral("文件已损坏或不完整"), detail);
}

QString WorkbookMessage::tooLarge(const QString& detail) {
    return withDetail(QStringLiteral("工作簿太大，无法读取"), detail);
}

QString WorkbookMessage::encrypted() {
    return QStringLiteral("工作簿有密码保护，请在Excel中去掉密码后再选择");
}

QString WorkbookMessage::noSheets() {
    return QStringLiteral("工作簿中没有工作表");
}

QString WorkbookMessage::noSuchSheet(const QString& name) {
    return QStringLiteral("工作簿中没有工作表“%1”").arg(name);
}

QString WorkbookMessage::outOfMemory() {
    return QStringLiteral("内存不足，无法读取工作簿");
}

QString WorkbookMessage::onFile(const QString& reason, const QString& path) {
    // The path is shown with the platform's separators, so on Windows "C:/a/b.xls" appears as
    // "C:\a\b.xls".
    return reason + u'：' + QDir::toNativeSeparators(path);
}

QString WorkbookMessage::onSheet(const QString& reason, const QString& name) {
    // The reason is appended after arg() has run, so a "%1" inside the reason is left as written.
    return QStringLiteral("无法读取工作表“%1”：").arg(name) + reason;
}
