#pragma once
#include "CadenceReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tonecheck {

// One channel's call as Tonecheck follows it: waiting for dial tone,
// dialling digit runs and pauses, then classifying what the line carries
// (the rules and timings are in Tonecheck.h). It reaches the card only
// through the card library's exports.
class DialChannel {
public:
    static constexpr int kDialToneTimer = 5, kPauseTimer = 6, kClassifyTimer = 7;
    static constexpr int32_t kDialToneWaitCs = 500;
    static constexpr uint32_t kDialTonePeriods = 10;
    static constexpr int32_t kPauseCs = 100;
    static constexpr uint32_t kSteadyTonePeriods = 94;
    static constexpr int32_t kSilenceCs = 2000;
    static constexpr int32_t kRingBackCs = 6000;
    static constexpr int kVoiceRuns = 4;
    static constexpr int32_t kInformationToneHz = 950;

    explicit DialChannel(int32_t channel = 0) : channel_(channel) {}

    // `steps`: the dial string cut into digit runs and single ",".
    void start(std::vector<std::string> steps);
    int32_t checkDial();
    int32_t checkBusy();
    void reset() { *this = DialChannel(channel_); }

    // The dial string's steps: "," alone, or a run of digits.
    static std::vector<std::string> stepsOf(const std::string& dialString);

private:
    enum class Stage { Idle, DialTone, Dialling, Classifying, Done };

    void readSignal();
    void restartDetection(bool forClassifying);
    void dial();
    int32_t classify();

    int32_t channel_;
    Stage stage_ = Stage::Idle;
    std::vector<std::string> steps_;
    size_t step_ = 0;
    bool stepStarted_ = false;
    int32_t referencePolarity_ = 0;
    CadenceReader reader_;
    bool firstRead_ = true;
    uint32_t lastEnd_ = 0;
    int32_t result_ = 0;
};

} // namespace tonecheck
