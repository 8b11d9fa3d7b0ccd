/*
 * Implements the RecordingHost members that keep more than a counter, so a test can read
 * afterwards whatever the engine told the window.
 */
#include "RecordingHost.h"

void RecordingHost::updateState(const QString& state, const QString& number) {
    states.append({state, number});
}

void RecordingHost::setUpGrid(int rows, const QStringList& heads, const QList<int>& w) {
    // Each row gets four empty cells, whatever the number of headers passed.
    grid = QVector<QStringList>(rows, QStringList(4, QString()));
    headers = heads;
    widths = w;
}

void RecordingHost::setCell(int row, int column, const QString& value) {
    grid[row][column] = value;
}

QString RecordingHost::cell(int row, int column) const {
    return grid[row][column];
}

void RecordingHost::showMessage(const QString& message, const QString& caption) {
    messages << caption + "|" + message;
}

QStringList RecordingHost::logFrom(const QString& from) const {
    // Returns an empty list when from was never logged, so callers assert it is non-empty before
    // they index into it.
    const qsizetype i = log.indexOf(from);
    return i < 0 ? QStringList() : log.mid(i);
}
