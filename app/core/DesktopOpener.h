#pragma once

#include <QString>
#include <QStringList>

// Hands a file or folder to the desktop's default handler (help page, data
// link, outside programs).
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    virtual bool open(const QString& path) = 0;
    // Starts a program with its arguments in its own folder, without waiting
    // for it; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};
