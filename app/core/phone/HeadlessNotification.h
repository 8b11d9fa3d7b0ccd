#pragma once

#include "CallAnswerRecorder.h"
#include "EngineHost.h"

#include <QStringList>
#include <QVector>
#include <functional>

class DbContext;
class DrawEngine;

// The notification window without a window, for panelpick-admin notify: the
// dial queue and the text come from the project as the draw window composes
// them, the call log goes to a sink, answers are recorded as the window
// records them (CallAnswerRecorder) and the channel grid is kept in memory.
class HeadlessNotification : public EngineHost {
public:
    using LogSink = std::function<void(const QString&)>;

    HeadlessNotification(const DbContext& db, DrawEngine& draw, QString billID, QString text,
                         QStringList queue, LogSink sink);

    // The text and the queue the draw window would hand over: every result
    // row's number, or (pending) only those of rows still "待联系", i.e. those
    // nobody has reached yet. False with the reason when the project cannot
    // be read or does not exist.
    static bool load(const DbContext& db, const QString& billID, bool pending, QString* text,
                     QStringList* queue, QString* error);

    int queueCount() const override { return queue_.size(); }
    QString takeFirst() override { return queue_.takeFirst(); }
    void append(const QString& number) override { queue_ << number; }
    void writeLog(const QString& line) override;
    QString notificationText() const override { return text_; }
    QString billID() const override { return billID_; }
    void updateState(const QString& state, const QString& number) override;
    void reloadResults() override {}
    void setUpGrid(int rows, const QStringList& headers, const QList<int>& widths) override;
    void setCell(int row, int column, const QString& text) override;
    QString cell(int row, int column) const override;
    void setCardSerial(const QString& serial) override { serial_ = serial; }
    void closeWindow() override { closed_ = true; }
    void showMessage(const QString& text, const QString& caption) override;
    void terminate(const QString& text) override;

    const QStringList& queue() const { return queue_; }
    QString cardSerial() const { return serial_; }
    // Polarity mode found nothing left to call, or the card cannot be worked.
    bool closed() const { return closed_; }
    // Why the card could not be worked; empty when it could.
    QString failure() const { return failure_; }

private:
    CallAnswerRecorder recorder_;
    QString billID_;
    QString text_;
    QStringList queue_;
    LogSink sink_;
    QVector<QStringList> grid_;
    QString serial_;
    QString failure_;
    bool closed_ = false;
};
