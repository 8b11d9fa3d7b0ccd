#pragma once

#include "PolarityModeSteps.h"
#include "ToneModeSteps.h"

#include <QSqlDatabase>

class EngineHost;
class LinecardPort;
class SaylinePort;
class TonecheckPort;

// The telephone notification's call engine: works the voice card for the
// notification window, one step of every channel per tick of the window's
// dialling timer. COMSET/FJX picks the mode at every operation (the window
// is modal, so it does not change while the engine runs); each mode keeps a
// channel table of its own.
class CallEngine {
public:
    CallEngine(LinecardPort& card, TonecheckPort& tone, SaylinePort& speech, EngineHost& host,
               QSqlDatabase db);

    // When the window is shown. False when the card could not be started.
    bool InitCard();
    // Every 200 ms of the window's dialling timer; nowMs is the window's
    // clock in milliseconds (only its differences count).
    void EngineTick(qint64 nowMs);
    // When the window closes.
    void CloseCard();

    // COMSET/FJX: the lines reverse their polarity on answer and hang-up.
    static bool polarityMode();
    // The channel table of the mode in use.
    const std::vector<channel_structure>& table() const;

private:
    ModeSteps& active();

    ToneModeSteps tone_;
    PolarityModeSteps polarity_;
};
