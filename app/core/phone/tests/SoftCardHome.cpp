/*
 * Lays out a software card's configuration in a temporary folder and points the card library at
 * it. The constructor writes LINECARD-V.INI, SOFTCARD.INI with the channel count, and the scenario
 * text. It copies the DSP programs, creates the calls folder, sets LINECARD_DIR and SAYLINE_DIR,
 * and silences the library's message boxes. The destructor undoes the hook and the variables.
 * putOnSip adds SIPCARD.INI, and callsLog reads the exchange's calls/calls.log.
 */
#include "SoftCardHome.h"

#include <linecard/Linecard.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>

namespace {

// A file that cannot be opened is skipped without any report, so a missing file shows up only when
// the card reads it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace

SoftCardHome::SoftCardHome(int channels, const QString& scenario) {
    // InstallDir is the temporary folder with a trailing slash.
    writeFile(path("LINECARD-V.INI"),
              QStringLiteral("[SYSTEM]\nCardNo=1\nCardType=50\nInstallDir=%1/\n\n[HERON]\n\n")
                  .arg(dir_.path())
                  .toUtf8());
    // The same %1 fills both Channels and SpeechChannels, so every line has a speech channel.
    writeFile(path("SOFTCARD.INI"), QStringLiteral("[SoftCard]\nCardType=50\nCardCount=1\n"
                                                   "Channels=%1\nUserChannels=0\n"
                                                   "SpeechChannels=%1\nSerial=709826\n"
                                                   "Scenario=scenario.txt\nCallRecords=calls\n")
                                        .arg(channels)
                                        .toUtf8());
    writeFile(path("scenario.txt"), scenario.toUtf8());
    // The card loads its DSP programs from the same folder; the build puts
    // them beside the program.
    for (const char* dsp : {"HERON.DLD", "HERONN.DLD", "DUZOraru.DLD"})
        QFile::copy(QCoreApplication::applicationDirPath() + '/' + dsp, path(dsp));
    QDir(dir_.path()).mkpath("calls");
    // Both variables are process-wide and overwritten, so the card library reads the folder of the
    // most recently built SoftCardHome.
    setenv("LINECARD_DIR", dir_.path().toLocal8Bit().constData(), 1);
    setenv("SAYLINE_DIR", dir_.path().toLocal8Bit().constData(), 1);
    // The card library's message boxes would wait for a user.
    SetMessageBoxHook([](const char*, const char*, int32_t) {});
}

SoftCardHome::~SoftCardHome() {
    // Clears the hook and both variables, so a later test cannot reach a folder that QTemporaryDir
    // may already have removed.
    SetMessageBoxHook(nullptr);
    unsetenv("LINECARD_DIR");
    unsetenv("SAYLINE_DIR");
}

void SoftCardHome::putOnSip(const QString& proxy, int lines, int interDigitMs) {
    // The arguments fill %1, %2 and %3 in order: the proxy, the number of lines and the
    // inter-digit delay in milliseconds.
    writeFile(path("SIPCARD.INI"), QStringLiteral("[SipCard]\nEnabled=1\nProxy=%1\nUser=panelpick\n"
                                                  "Lines=%2\nInterDigit=%3\n")
                                       .arg(proxy)
                                       .arg(lines)
                                       .arg(interDigitMs)
                                       .toUtf8());
    // The card refuses an account file others could read.
    QFile::setPermissions(path("SIPCARD.INI"), QFile::ReadOwner | QFile::WriteOwner);
}

QString SoftCardHome::callsLog() const {
    // Returns an empty string when the exchange wrote no log.
    QFile f(path("calls/calls.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
