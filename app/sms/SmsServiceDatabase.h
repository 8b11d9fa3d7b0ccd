#pragma once

#include <QString>

class TSysDM;

// Where the message program finds the projects: the data link "sms.udl" in
// the application home when it is there and opens, else the program's own
// database, chosen as the entry screen chooses it (Config.Ini's DBType:
// conn.udl for the server, the desktop file otherwise).
class SmsServiceDatabase {
public:
    // which names the database used; a link that did not open is named in
    // it too. False with the reason when no database opened.
    static bool open(TSysDM& dm, QString* which, QString* error);
};
