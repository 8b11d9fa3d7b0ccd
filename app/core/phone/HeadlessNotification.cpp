/*
 * Implements the engine host without a window. load reads the project header and its result rows
 * to build the dial queue and the notification text, and the constructor takes those together with
 * a log sink. Answers pass to the CallAnswerRecorder with this object as its host, and the channel
 * grid lives in a vector of string lists. showMessage and terminate both close the host and keep
 * the reason as failure, which the caller reads once the engine stops.
 */
#include "HeadlessNotification.h"

#include "DbContext.h"
#include "NotificationText.h"
#include "ProjectHeader.h"
#include "SqlRun.h"

#include <QSqlQuery>

HeadlessNotification::HeadlessNotification(const DbContext& db, DrawEngine& draw, QString billID,
                                           QString text, QStringList queue, LogSink sink)
    : recorder_(db, draw), billID_(std::move(billID)), text_(std::move(text)),
      queue_(std::move(queue)), sink_(std::move(sink)) {}

bool HeadlessNotification::load(const DbContext& db, const QString& billID, bool pending,
                                QString* text, QStringList* queue, QString* error) {
    ProjectHeader project;
    // A failed query returns read's own error; a project that does not exist is a separate case,
    // caught just below.
    if (!ProjectHeader::read(db.connection(), billID, &project, error))
        return false;
    if (!project.found) {
        *error = QStringLiteral("没有这个项目：%1").arg(billID);
        return false;
    }
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    // Ordered by id, so the queue keeps the result rows' order; dialQueue receives the inverse of
    // pending.
    if (!RunBound(q, "SELECT Mobile, state FROM ProjectList WHERE billid = ? ORDER BY id", {billID},
                  error))
        return false;
    QList<NotificationText::ResultLine> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    *queue = NotificationText::dialQueue(rows, !pending);
    // The window's text page holds the composed text as lines, each ended by
    // a line break.
    *text = NotificationText::compose(NotificationText::fromConfig(), project.beginDate,
                                      project.endDate, project.place) +
            QStringLiteral("\r\n");
    return true;
}

void HeadlessNotification::writeLog(const QString& line) {
    // A default-constructed sink drops every line.
    if (sink_)
        sink_(line);
}

void HeadlessNotification::updateState(const QString& state, const QString& number) {
    recorder_.updateState(*this, state, number);
}

void HeadlessNotification::setUpGrid(int rows, const QStringList& headers, const QList<int>&) {
    // Every row gets as many empty cells as there are headers; the widths are ignored because
    // nothing is drawn.
    grid_ = QVector<QStringList>(rows, QStringList(headers.size()));
    if (rows > 0)
        grid_[0] = headers;
}

void HeadlessNotification::setCell(int row, int column, const QString& text) {
    // A write outside the grid is dropped rather than growing it.
    if (row >= 0 && row < grid_.size() && column >= 0 && column < grid_[row].size())
        grid_[row][column] = text;
}

QString HeadlessNotification::cell(int row, int column) const {
    // A row out of range reads as empty, and QStringList::value gives an empty string for a column
    // out of range.
    return row >= 0 && row < grid_.size() ? grid_[row].value(column) : QString();
}

void HeadlessNotification::showMessage(const QString& text, const QString& caption) {
    writeLog(caption + QStringLiteral("：") + text);
    // Tone mode runs on without a card; here nothing would ever be dialled.
    failure_ = text;
    // Closing here is what the caller polls through closed() to end its run.
    closed_ = true;
}

void HeadlessNotification::terminate(const QString& text) {
    writeLog(text);
    // The window ends the program here, but this host only records the failure and closes, so the
    // caller decides how to exit.
    failure_ = text;
    closed_ = true;
}
