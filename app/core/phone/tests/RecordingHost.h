/*
 * Stands in for the notification window as the engine sees it. queue holds the numbers still to
 * call: the engine reads it through queueCount and takeFirst, and append puts a number back at the
 * end. Every other call is kept in a public field: log lines, reported states, the grid, the card
 * serial, counts of reloads and closes, message boxes and the termination message. text and bill
 * are the notification text and the project id the engine reads.
 */
#pragma once

#include "EngineHost.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The notification window as the engine sees it, keeping everything it is
// told.
class RecordingHost : public EngineHost {
public:
    QStringList queue;
    QStringList log;
    // Ends in CRLF. PhoneTest::twice joins two copies of it to match what the card speaks.
    QString text = QStringLiteral("尊敬的专家，您好\r\n");
    QString bill = QStringLiteral("PRJ00000001");
    // Appended in call order, so a test can compare the whole list against the exact updates it
    // expects.
    QList<QPair<QString, QString>> states; // state, number
    QVector<QStringList> grid;
    QStringList headers;
    QList<int> widths;
    QString serial;
    // Incremented once per reloadResults; tone-mode tests expect one per engine tick.
    int reloads = 0;
    int closes = 0;
    QStringList messages; // caption + "|" + text
    QString terminated;

    int queueCount() const override { return queue.size(); }
    QString takeFirst() override { return queue.takeFirst(); }
    void append(const QString& number) override { queue << number; }
    void writeLog(const QString& line) override { log << line; }
    QString notificationText() const override { return text; }
    QString billID() const override { return bill; }
    void updateState(const QString& state, const QString& number) override;
    void reloadResults() override { ++reloads; }
    void setUpGrid(int rows, const QStringList& heads, const QList<int>& w) override;
    void setCell(int row, int column, const QString& value) override;
    QString cell(int row, int column) const override;
    void setCardSerial(const QString& s) override { serial = s; }
    void closeWindow() override { ++closes; }
    void showMessage(const QString& message, const QString& caption) override;
    void terminate(const QString& message) override { terminated = message; }

    // The log lines from the first one equal to from on.
    QStringList logFrom(const QString& from) const;
};
