#pragma once

#include "ModeSteps.h"

// The call engine on lines that reverse their polarity when the callee
// answers and again when the callee hangs up: every outside line dials, the
// answers are written straight into the project's result rows, and the
// window closes itself once the queue has stayed empty for a while.
class PolarityModeSteps : public ModeSteps {
public:
    using ModeSteps::ModeSteps;

protected:
    void driverMissing() override;
    QString closedOutsideLine(int) const override { return QString(); }
    void ChannelStep(int c) override;
    void busyTone(int c) override;
    void clearModeFields(channel_structure& ch) override;
    bool answered(int step) const override;

private:
    void dial(int c);
    void settling(int c);
    void waitingForAnswer(int c);
    void listening(int c);
    void replay(int c);
    void agreed(int c);
    void declined(int c);
    void closing(int c, bool attending);
    bool hungUp(int c);
    // Writes the state and reopens the window's result list.
    void recordAnswer(int c, const QString& state);
    static QString line(int c);
};
