/*
 * Installs itself as the desktop service while it lives, and records each file open or program
 * start instead of running it, always reporting success.
 */
#include "RecordingDesktop.h"

#include "Services.h"

RecordingDesktop::RecordingDesktop() {
    Services::setDesktop(this);
}
RecordingDesktop::~RecordingDesktop() {
    Services::setDesktop(nullptr);
}

bool RecordingDesktop::open(const QString& path) {
    opened << path;
    return true;
}

bool RecordingDesktop::startProgram(const QString& program, const QStringList& arguments) {
    started << (QStringList{program} + arguments).join(' ');
    return true;
}
