#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <mutex>

// The relay server's log: one line per event, "yyyy-MM-dd hh:mm:ss:" and
// the text. Once it holds more than kLimit lines it is saved to a file named
// after the time ("yyyyMMddhhmmss.txt") in the application home and starts
// again with a notice, so a long day of serving cannot fill the window.
// Lines may be added from any thread; the signals follow the order of the
// lines, so a receiver connected with Qt::QueuedConnection sees them in
// that order.
class RelayLog : public QObject {
    Q_OBJECT
public:
    explicit RelayLog(QObject* parent = nullptr);

    static constexpr int kLimit = 4000;
    static inline const QString kSavedNotice = QStringLiteral("日志已保存在当前目录");
    static inline const QString kSaveFailed = QStringLiteral("日志保存失败：");

    // Stamps the text with the service clock's time and adds it.
    void add(const QString& text);
    QStringList lines() const;

    // The file a save at this moment writes.
    static QString savePath(const QDateTime& at);

signals:
    void cleared();
    void lineAdded(const QString& line);

private:
    void append(const QString& line);
    bool save(const QDateTime& at, QString* error) const;

    // A standard mutex rather than QMutex: ThreadSanitizer sees its locking
    // (Qt's own is not built for it), so the threaded tests check it.
    mutable std::mutex mutex_;
    QStringList lines_;
    // A failed save keeps the lines and is tried again this many lines later.
    qsizetype saveAbove_ = kLimit;
};
