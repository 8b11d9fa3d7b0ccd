#pragma once

#include <QString>
#include <QStringList>

// notify BILLID [--pending] [--scenario FILE] [--virtual-clock]: calls the
// project's experts on the voice card as the notification window does, with
// the home's Config.Ini, until nobody is left to call; the call log goes to
// the standard error as it is written, and one line per recorded answer
// (number, tab, state) to out. SIGINT or SIGTERM ends the calls as closing
// the window does.
int notify(const QStringList& arguments, QString* out, QString* err);
