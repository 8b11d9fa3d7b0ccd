/*
 * Keeps the relay log in memory under a mutex. add stamps each line; once the list passes
 * saveAbove_, add first writes it to a timed file through save and then clears it.
 */
#include "RelayLog.h"

#include "AppHome.h"
#include "Clock.h"
#include "Services.h"

#include <QFile>
#include <QSaveFile>

namespace {

QString stamp(const QDateTime& at) {
    // The colon after the seconds separates the time from the text.
    return at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char(':');
}

} // namespace

RelayLog::RelayLog(QObject* parent) : QObject(parent) {}

QString RelayLog::savePath(const QDateTime& at) {
    return AppHome::path(at.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".txt"));
}

void RelayLog::add(const QString& text) {
    const QDateTime at = Services::clock().now();
    // The lock also covers the signals, so lineAdded and cleared go out in line order across
    // threads.
    const std::lock_guard lock(mutex_);
    // The check comes before the new line: with 4001 lines held, the next add saves them all, and
    // the list then holds only the notice and the new line.
    if (lines_.size() > saveAbove_) {
        QString error;
        if (save(at, &error)) {
            lines_.clear();
            saveAbove_ = kLimit;
            emit cleared();
            append(stamp(at) + kSavedNotice);
        } else {
            // After a failed save at 4001 lines, the next try waits until more than 8001 are held;
            // the failure line joins the kept lines.
            saveAbove_ = lines_.size() + kLimit;
            append(stamp(at) + kSaveFailed + error);
        }
    }
    append(stamp(at) + text);
}

QStringList RelayLog::lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
}

void RelayLog::append(const QString& line) {
    lines_.append(line);
    emit lineAdded(line);
}

bool RelayLog::save(const QDateTime& at, QString* error) const {
    const QString path = savePath(at);
    // Two saves within one second share the name: the second one adds to
    // the first instead of replacing it.
    QByteArray before;
    // The existing content is read first, since QSaveFile replaces the file when it commits.
    if (QFile existing(path); existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            *error = existing.errorString();
            return false;
        }
        before = existing.readAll();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1：%2").arg(path, file.errorString());
        return false;
    }
    file.write(before);
    for (const QString& line : lines_) {
        file.write(line.toUtf8());
        file.write("\n");
    }
    // Nothing reaches the path unless the commit succeeds, so a failed save leaves any earlier
    // file as it was.
    if (!file.commit()) {
        *error = QStringLiteral("%1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}
