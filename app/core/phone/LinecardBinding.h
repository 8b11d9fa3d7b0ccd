/*
 * Declares the real-card LinecardPort, overriding every pure call as well as the service pass and
 * the two call-record queries, which the port otherwise leaves returning 0 or empty, so that on
 * the card these reach the library.
 */
#pragma once

#include "LinecardPort.h"

// The card port over the card library, liblinecard.so.
class LinecardBinding : public LinecardPort {
public:
    int LoadDRV() override;
    int CheckValidCh() override;
    int EnableCard(int channels, int bufferBytes) override;
    int StartSigCheck(int ch) override;
    int InitDtmfBuf(int ch) override;
    int CheckChType(int ch) override;
    int NewReadPass(int card) override;
    int OffHook(int ch) override;
    int HangUp(int ch) override;
    int StartTimer(int ch, int timer) override;
    int ElapseTime(int ch, int timer) override;
    int CheckPolarity(int ch) override;
    int GetDtmfCode(int ch) override;
    int DisableCard() override;
    int FreeDRV() override;
    int PUSH_PLAY() override;
    int FeedSigFunc() override;
    QString callRecording(int ch) override;
    QString callResponse(int ch) override;
};
