#pragma once

#include <QString>

class DbContext;
class DrawEngine;
class EngineHost;

// A tone-mode answer as the notification window and panelpick-admin notify
// both record it: the state goes into the expert's result row, and an expert
// who is not coming is replaced by an automatic supplementary draw when
// COMSET/AutoBC is on, the replacement's number joining the end of the host's
// dial queue. Everything worth knowing is written to the host's call log.
class CallAnswerRecorder {
public:
    CallAnswerRecorder(const DbContext& db, DrawEngine& draw) : db_(db), draw_(draw) {}

    // UpdateState(state, number) of the host. False when the state could not
    // be written (the reason is in the log); no replacement is drawn then.
    bool updateState(EngineHost& host, const QString& state, const QString& number);

    static inline const QString kAgreed = QStringLiteral("同意参加评标");
    static inline const QString kAutoOff = QStringLiteral("自动补抽没有在系统中勾选");

private:
    void supplement(EngineHost& host, const QString& number);

    const DbContext& db_;
    DrawEngine& draw_;
};
