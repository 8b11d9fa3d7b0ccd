/*
 * Forwards each card operation to the tone-mode or polarity-mode steps, reading COMSET/FJX again
 * on every call; both are built at once over the same card, ports, host and database, and each
 * keeps its own channel table.
 */
#include "CallEngine.h"

#include "ConfigIni.h"

CallEngine::CallEngine(LinecardPort& card, TonecheckPort& tone, SaylinePort& speech,
                       EngineHost& host, QSqlDatabase db)
    : tone_(card, tone, speech, host, db), polarity_(card, tone, speech, host, db) {}

bool CallEngine::polarityMode() {
    return ConfigIni::readBool("COMSET", "FJX", false);
}

ModeSteps& CallEngine::active() {
    if (polarityMode())
        return polarity_;
    return tone_;
}

const std::vector<channel_structure>& CallEngine::table() const {
    return polarityMode() ? polarity_.table() : tone_.table();
}

bool CallEngine::InitCard() {
    return active().InitCard();
}

void CallEngine::EngineTick(qint64 nowMs) {
    active().EngineTick(nowMs);
}

void CallEngine::CloseCard() {
    active().CloseCard();
}
