#pragma once

#include "ConsolePrompt.h"
#include "Waiter.h"

#include <QString>

class TSysDM;

// The tool draws at once: the pacing is there for the eyes of a window's user.
class NoWait : public Waiter {
public:
    void wait(int) override {}
};

// Installs the tool's services for the length of one command.
class ToolServices {
public:
    explicit ToolServices(QString* err);
    ~ToolServices();
    ToolServices(const ToolServices&) = delete;
    ToolServices& operator=(const ToolServices&) = delete;

private:
    ConsolePrompt prompt_;
    NoWait noWait_;
};

// As the entry screen does: DBType "0" is the server named by conn.udl,
// anything else the desktop file. False with the reason added to err.
bool openToolDatabase(TSysDM& dm, QString* err);

// The name the tool's audit rows and records carry.
QString toolUser();
