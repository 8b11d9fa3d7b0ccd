#pragma once

#include <QString>

// Call progress on a card channel: dials a number and tells how the dialling
// ended, and hears the busy tone of a line the callee left.
class TonecheckPort {
public:
    virtual ~TonecheckPort() = default;

    // Sig_CheckDial's outcomes; any other value means still dialling.
    static constexpr int kBusy = 17;
    static constexpr int kNoAnswer = 19;
    static constexpr int kConnected = 20;
    static constexpr int kNoSignal = 21;
    // Busy, nobody answered or no signal: the dialling ended without a callee.
    static constexpr bool dialFailed(int code) {
        return code == kBusy || code == kNoAnswer || code == kNoSignal;
    }

    virtual int Sig_Init(int flags) = 0;
    virtual int Sig_StartDial(int ch, const QString& number, const QString& prefix, int flags) = 0;
    virtual int Sig_CheckDial(int ch) = 0;
    // 1 when a busy tone is heard on the line.
    virtual int Sig_CheckBusy(int ch) = 0;
    virtual int Sig_ResetCheck(int ch) = 0;
};
