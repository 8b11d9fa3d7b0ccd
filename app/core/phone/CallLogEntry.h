#pragma once

#include <QDateTime>
#include <QString>

// One call attempt as table CallLog keeps it: written when the channel is
// reset, whatever ended the call.
struct CallLogEntry {
    QString billid;
    QString mobile;
    int line = 0;
    QDateTime startedAt;
    QDateTime endedAt;
    // How the dialling ended: the call progress code ("20" connected, "17"
    // busy ...) or kTimeout, kBusyTone, kPolarity.
    QString toneResult;
    // The keys the callee pressed, in order, separated by commas.
    QString keyPressed;
    // The state written to the project's result row; empty when none was.
    QString stateWritten;
    // The recording of the call; empty when none was made.
    QString recording;
    // The far side's final answer ("486 Busy Here"); empty where the line
    // cannot tell.
    QString sipResponse;

    static inline const QString kTimeout = QStringLiteral("超时");
    static inline const QString kBusyTone = QStringLiteral("忙音");
    static inline const QString kPolarity = QStringLiteral("极性反转");
};
