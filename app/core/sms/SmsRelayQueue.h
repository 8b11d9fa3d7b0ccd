#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

class RelayLog;

// The numbers still to hand out and the message text, shared by every
// connection of the relay server. A number is taken from the end of the
// list and its log line written in one step under one lock, so two phones
// never get the same number, none is skipped, and the log reads in the
// order the numbers went out.
class SmsRelayQueue : public QObject {
    Q_OBJECT
public:
    // log may be nullptr (then nothing is logged).
    explicit SmsRelayQueue(RelayLog* log, QObject* parent = nullptr);

    struct Handout {
        QString number;
        QDateTime at;
        QByteArray reply; // what the phone receives, GBK
    };

    // Replaces the list and the text.
    void reset(const QStringList& numbers, const QString& text);
    // Takes the last number; nothing when the list is used up.
    std::optional<Handout> take();

    QStringList numbers() const;
    qsizetype count() const;
    QString text() const;

    // The numbers of a list as typed or pasted, one a line: spaces around a
    // number and blank lines are dropped, so a stray line never goes out as
    // an empty number.
    static QStringList numberLines(const QString& text);

    static QString takenText(const QString& number) {
        return QStringLiteral("客户端取走号码") + number + QStringLiteral("并发送短信");
    }

signals:
    // After every take, from the thread that took; the list is one shorter.
    void taken(const QString& number, const QDateTime& at);

private:
    RelayLog* log_;
    // A standard mutex rather than QMutex: ThreadSanitizer sees its locking
    // (Qt's own is not built for it), so the threaded tests check it.
    mutable std::mutex mutex_;
    QStringList numbers_;
    QString text_;
    QByteArray escapedText_;
};
