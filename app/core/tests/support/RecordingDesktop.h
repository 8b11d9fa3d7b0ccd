#pragma once

#include "DesktopOpener.h"

#include <QStringList>

// Records what would have been handed to the desktop; installed for the
// object's lifetime.
class RecordingDesktop : public DesktopOpener {
public:
    RecordingDesktop();
    ~RecordingDesktop() override;
    bool open(const QString& path) override;
    // Recorded as the program followed by its arguments, blank-separated.
    bool startProgram(const QString& program, const QStringList& arguments) override;
    QStringList opened;
    QStringList started;
};
