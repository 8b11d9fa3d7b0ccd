#pragma once

#include "ChannelStructure.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

class EngineHost;
class LinecardPort;
class SaylinePort;
class TonecheckPort;

// What the two modes of the call engine share: the card's start-up and
// shutdown, the channel table and its grid, the tick over every channel, the
// reset of a channel with its rest after the hang-up, and the call record.
// A mode supplies the steps of its state machine and its answer to a busy
// tone.
class ModeSteps {
public:
    ModeSteps(LinecardPort& card, TonecheckPort& tone, SaylinePort& speech, EngineHost& host,
              QSqlDatabase db);
    virtual ~ModeSteps() = default;
    ModeSteps(const ModeSteps&) = delete;
    ModeSteps& operator=(const ModeSteps&) = delete;

    // Starts the card, call progress and speech and fills the table and the
    // grid. False when the card could not be started (the host was told).
    bool InitCard();
    // One step of every channel; nowMs is the caller's clock in
    // milliseconds, which only has to grow.
    void EngineTick(qint64 nowMs);
    // Detaches speech and shuts the card down, when it was started.
    void CloseCard();

    const std::vector<channel_structure>& table() const { return table_; }

    // How long a line rests after a hang-up before it is made ready again.
    static constexpr qint64 kRestMs = 1000;
    // Timer 4 of the channel measures the answer wait, in hundredths.
    static constexpr int kDialTimer = 4;
    static constexpr int kAnswerTimeout = 6000;
    static constexpr int kClosingSpeed = 45;
    static constexpr int kClosingVolume = 100;

protected:
    // The driver did not load: tell the host as the mode does.
    virtual void driverMissing() = 0;
    // An outside line this mode does not dial on: the text for the grid, or
    // empty when the line dials.
    virtual QString closedOutsideLine(int c) const = 0;
    // Settings read at the start of every tick.
    virtual void readSettings() {}
    virtual void ChannelStep(int c) = 0;
    // A busy tone on a line with a call that has not been answered yet.
    virtual void busyTone(int c) = 0;
    virtual void afterChannels() {}
    // A reset clears the mode's own fields, and may log it first.
    virtual void beforeReset(int) {}
    virtual void clearModeFields(channel_structure& ch) = 0;
    // The answer is known and is being closed: a hang-up changes nothing.
    virtual bool answered(int step) const = 0;
    // Every call attempt goes to the call record, except a trial of the card.
    virtual bool keepsCallRecords() const { return true; }

    void ResetChannel(int c);
    void log(const QString& line);
    // Column 3 of the channel's row: what it is doing.
    void setActivity(int c, const QString& text);
    QString activity(int c) const;
    // Takes the next number from the queue into the channel and starts the
    // call record.
    void takeNumber(int c);
    // The next key pressed on line c, -1 when none: the card gives it as a
    // signed byte.
    int nextKey(int c);
    // Seizes line c and dials its number after two pauses, the answer timer
    // running from the seizure (tone mode and the card trial).
    void seizeAndDial(int c);
    void noteKey(int c, int key);
    // The notification text twice, the separator between.
    QString message(const QString& separator) const;
    // Writes the answer into the project's result row; a failure is logged.
    bool writeState(int c, const QString& state);
    int dialCount(const QString& number);
    // Stops dialling for good once the engine's host was closed.
    void stop() { stopped_ = true; }

    LinecardPort& card_;
    TonecheckPort& tone_;
    SaylinePort& speech_;
    EngineHost& host_;
    QSqlDatabase db_;
    std::vector<channel_structure> table_;

private:
    void setUpChannels(int n);
    void attachSpeech();
    void refreshGrid();
    void recordCall(int c);
    void restOver(int c);

    int speechChannels_ = 0;
    bool started_ = false;
    bool stopped_ = false;
    qint64 nowMs_ = 0;
};
