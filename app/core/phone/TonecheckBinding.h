#pragma once

#include "TonecheckPort.h"

// The call-progress port over the call-progress library, libtonecheck.so,
// which works the card through liblinecard.so: load and enable the card
// before dialling.
class TonecheckBinding : public TonecheckPort {
public:
    int Sig_Init(int flags) override;
    int Sig_StartDial(int ch, const QString& number, const QString& prefix, int flags) override;
    int Sig_CheckDial(int ch) override;
    int Sig_CheckBusy(int ch) override;
    int Sig_ResetCheck(int ch) override;
};
