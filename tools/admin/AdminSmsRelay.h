#pragma once

#include <QString>
#include <QStringList>

// sms-relay --numbers FILE --text FILE [--port N]: the relay server without
// its window, until SIGINT or SIGTERM. The numbers file holds one number a
// line, the text file the message; UTF-8, else GBK. Unlike the other commands it
// writes as it goes: every log line, and "成功启动" with the address and
// port once it listens, straight to standard output. 0 after a stop by
// signal, 1 when it could not start, 2 for a wrong command line.
int smsRelay(const QStringList& arguments, QString* out, QString* err);
