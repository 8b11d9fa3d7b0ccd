#pragma once

#include "ModeSteps.h"

// A trial of the voice card from the parameter dialog: every outside line
// dials the numbers typed in, speaks the trial text at the speed and volume
// the office just set (COMSET/ispeed and iVolume, read for every sentence),
// follows the keys 1, 2 and 9 and hangs up. Nothing is written anywhere but
// the window: no answers, no call records. A number that fails is dialled
// again, without limit.
class CardTestSteps : public ModeSteps {
public:
    // Built on no database: a trial writes none.
    CardTestSteps(LinecardPort& card, TonecheckPort& tone, SaylinePort& speech, EngineHost& host);

    // How long a dialled number may go unanswered, in hundredths of a second.
    static constexpr int kTrialAnswerTimeout = 2000;

protected:
    void driverMissing() override;
    QString closedOutsideLine(int c) const override;
    void ChannelStep(int c) override;
    void busyTone(int c) override;
    void clearModeFields(channel_structure&) override {}
    bool answered(int) const override { return false; }
    bool keepsCallRecords() const override { return false; }

private:
    void dial(int c);
    void dialling(int c);
    void listening(int c);
    void closing(int c);
    void requeue(int c);
    void speak(int c, const QString& text);
};
