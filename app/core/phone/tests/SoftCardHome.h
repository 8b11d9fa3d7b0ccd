#pragma once

#include <QString>
#include <QTemporaryDir>

// The software card's files in a private folder for one test (LINECARD_DIR,
// SAYLINE_DIR): a card of the given trunk lines with speech on each, the
// exchange's scenario, and its recordings of every call in "calls".
class SoftCardHome {
public:
    explicit SoftCardHome(int channels, const QString& scenario);
    ~SoftCardHome();
    SoftCardHome(const SoftCardHome&) = delete;
    SoftCardHome& operator=(const SoftCardHome&) = delete;

    QString path(const QString& name) const { return dir_.filePath(name); }
    // Puts the card's lines on SIP (SIPCARD.INI beside SOFTCARD.INI): calls
    // through `proxy` ("host:port") as user panelpick, without a password;
    // `interDigitMs` of quiet after the last digit places the call.
    void putOnSip(const QString& proxy, int lines, int interDigitMs);
    // The exchange's log of the calls it carried: number, seizure, answer,
    // keys and hang-up; the recordings beside it are kept for a failed test.
    QString callsLog() const;
    // Keeps the folder, for a failed test to point at.
    void keep() { dir_.setAutoRemove(false); }

private:
    QTemporaryDir dir_;
};
