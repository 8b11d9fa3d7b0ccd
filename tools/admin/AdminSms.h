#pragma once

#include <QString>
#include <QStringList>

// sms-send --device PATH --numbers FILE --text FILE: one message (the text
// file's lines, each followed by a line break, as the modem window sends
// its box) to every line of the numbers file, through the GSM modem at
// PATH, each attempt recorded in SmsLog. One line per number, then the
// counts. 0 all sent, 1 any failed or nothing could be sent, 2 for a wrong
// command line.
int smsSend(const QStringList& arguments, QString* out, QString* err);

// sms-log [BILLID]: the SmsLog rows of one project, or every row, in the
// order written: time, project, number, way, result, reply (tabs).
int smsLog(const QStringList& arguments, QString* out, QString* err);
