#pragma once

#include "DesktopOpener.h"

// Opens files and web addresses with the desktop's default handler.
class DesktopServicesOpener : public DesktopOpener {
public:
    bool open(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};
