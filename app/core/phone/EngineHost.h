#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the call engine needs from the notification window that hosts it: the
// dial queue, the call log, the text to speak, the project, the channel grid
// and the window itself. The window implements it; tests record it.
class EngineHost {
public:
    virtual ~EngineHost() = default;

    // The dial queue, first in first out; numbers are not deduplicated.
    virtual int queueCount() const = 0;
    virtual QString takeFirst() = 0;
    virtual void append(const QString& number) = 0;

    // Adds one line to the call log.
    virtual void writeLog(const QString& line) = 0;
    // The notification text as it stands now, every line ended by a line
    // break; the user may still edit it while calls go on.
    virtual QString notificationText() const = 0;
    virtual QString billID() const = 0;

    // Tone mode records an answer through the window, which may start a
    // supplementary draw for an expert who is not coming.
    virtual void updateState(const QString& state, const QString& number) = 0;
    // Tone mode: the draw window's result list; polarity mode: the window's
    // own result list, after an answer was written.
    virtual void reloadResults() = 0;

    // The channel grid: rows rows, the headers in row 0, widths in pixels
    // (0 keeps a column's own width). Channel c is row c + 1.
    virtual void setUpGrid(int rows, const QStringList& headers, const QList<int>& widths) = 0;
    virtual void setCell(int row, int column, const QString& text) = 0;
    virtual QString cell(int row, int column) const = 0;
    virtual void setCardSerial(const QString& serial) = 0;

    // Polarity mode, nothing left to call: stop both timers and close.
    virtual void closeWindow() = 0;
    // A message box with an OK button.
    virtual void showMessage(const QString& text, const QString& caption) = 0;
    // Shows text and ends the program: the card cannot be worked.
    virtual void terminate(const QString& text) = 0;
};
