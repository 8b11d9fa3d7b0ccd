#pragma once

#include "DesktopOpener.h"

// Opens files and web addresses with the desktop's default handler.
class DesktopServicesOpener : public DesktopOpener {
public:
    bool open(const QString& path) override;
};
