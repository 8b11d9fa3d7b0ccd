#pragma once

#include <QDateTime>
#include <QString>

// One card channel as the call engine keeps it. Each mode keeps a table of
// its own; the fields of the other mode stay 0 there.
struct channel_structure {
    // 0 free, 1 occupied (dialling or in a call), 2 not usable for calls.
    quint8 Status = 0;
    // 0 inside line, 1 outside line, 2 not connected or closed by hand.
    quint8 LineType = 0;
    // The number being called; empty while the channel is idle.
    QString Phone;
    // The state of the channel's call; 0 when idle.
    qint32 Step = 0;

    // Polarity mode.
    qint32 SettleTicks = 0;
    // The polarity read after dialling settled: the line's polarity before
    // the callee answers, and again once the callee hangs up.
    qint32 RefPolarity = 0;
    qint32 WaitMs = 0;
    qint32 Replays = 0;
    qint32 IdleTicks = 0;

    // Tone mode.
    qint32 ClosingTicks = 0;
    qint32 DialCount = 0;

    // Speech is attached to the channel; a line without it is never dialled.
    bool Speech = false;
    // After a hang-up the line rests until this time (the caller's
    // milliseconds) before it is made ready again; -1 when not resting.
    qint64 ResumeAtMs = -1;
    // The state last written to the log (polarity mode, channels 0 and 1).
    qint32 LoggedStep = 0;

    // The call attempt under way, for the call record.
    QDateTime StartedAt;
    QString ToneResult;
    QString Keys;
    QString StateWritten;
};
