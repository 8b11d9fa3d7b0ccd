#pragma once

#include <QString>
#include <QStringList>

// calls BILLID: the project's call attempts (CallLog) in the order made:
// start, end, line, number, how dialling ended, keys, state written,
// recording, the far side's answer (tabs).
int callLog(const QStringList& arguments, QString* out, QString* err);
