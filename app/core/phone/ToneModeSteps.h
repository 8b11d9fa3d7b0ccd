#pragma once

#include "ModeSteps.h"

// The call engine on lines that tell an answer by the call progress tones:
// answers go through the window (which may draw a replacement for an expert
// who is not coming); a number that fails is dialled again until its dial
// count reaches CallCount + 1. Only channel 0 dials, unless the office set
// COMSET/ToneAllLines.
class ToneModeSteps : public ModeSteps {
public:
    using ModeSteps::ModeSteps;

protected:
    void driverMissing() override;
    QString closedOutsideLine(int c) const override;
    void readSettings() override;
    void ChannelStep(int c) override;
    void busyTone(int c) override;
    void afterChannels() override;
    void beforeReset(int c) override;
    void clearModeFields(channel_structure& ch) override;
    bool answered(int step) const override;

private:
    void dial(int c);
    void dialling(int c);
    void listening(int c);
    void closing(int c);
    // A call that failed: the number goes to the end of the queue while it
    // has dials left, otherwise the expert could not be reached.
    void requeueOrGiveUp(int c);
    void record(int c, const QString& state);

    int dialLimit_ = 4;
    bool allLines_ = false;
};
