#pragma once

#include <QString>

// Hands one project to the outside message program, which sends its
// messages: "sms/smsservice" in the application home, started with the
// project number as its only argument and not waited for. The program is
// looked for beside this one, never in the current directory, which a
// desktop launcher may set anywhere.
class SmsHandOver {
public:
    static QString programPath();
    // False with a message for the user when the program is missing or
    // could not be started.
    static bool start(const QString& billID, QString* message);
};
