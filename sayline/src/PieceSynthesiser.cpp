/*
 * Wraps one engine handle: createEngine makes and sets up an instance, applyVoice sets it before
 * each piece, and toFile or toSoundDevice picks the output and then shares run. run adds the text,
 * starts the engine and polls it, calling the injected wait between polls and the stop check
 * before each wait. A stop ends the engine and reports Stopped, and otherwise the engine's last
 * result decides Done or Failed.
 */
#include "PieceSynthesiser.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace sayline {

PieceSynthesiser::PollWait PieceSynthesiser::standardWait() {
    // Tests may pass another PollWait to the constructor to avoid real sleeping.
    return [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); };
}

PieceSynthesiser::PieceSynthesiser(SpeechcoreHandle engine, PollWait wait)
    : engine_(engine), wait_(std::move(wait)) {}

SpeechcoreHandle PieceSynthesiser::createEngine(int32_t speed, int32_t volume) {
    SpeechcoreHandle engine = Speechcore_Create();
    if (engine == nullptr)
        return nullptr;
    Speechcore_SetParam(engine, SPEECHCORE_PARAM_INPUT, 0);
    Speechcore_SetVoiceParam(engine, 0, SPEECHCORE_VOICE_PITCH, 50);
    Speechcore_SetVoiceParam(engine, 0, SPEECHCORE_VOICE_SPEED, level(speed));
    Speechcore_SetVoiceParam(engine, 0, SPEECHCORE_VOICE_VOLUME, level(volume));
    return engine;
}

int32_t PieceSynthesiser::level(int32_t value) {
    // For example 120 becomes 100 and -5 becomes 0.
    return std::clamp(value, 0, 100);
}

void PieceSynthesiser::applyVoice(int32_t speed, int32_t volume, int32_t engineParam) {
    // This is the same parameter createEngine sets to 0, so every piece overrides that start
    // value.
    Speechcore_SetParam(engine_, SPEECHCORE_PARAM_INPUT, engineParam);
    Speechcore_SetVoiceParam(engine_, 0, SPEECHCORE_VOICE_SPEED, level(speed));
    Speechcore_SetVoiceParam(engine_, 0, SPEECHCORE_VOICE_VOLUME, level(volume));
}

PieceSynthesiser::Outcome PieceSynthesiser::toFile(const std::string& gbkText,
                                                   const std::string& path, const StopCheck& stop) {
    if (Speechcore_OutputToFile(engine_, path.c_str()) != SPEECHCORE_OK)
        return Outcome::Failed;
    return run(gbkText, stop);
}

PieceSynthesiser::Outcome PieceSynthesiser::toSoundDevice(const std::string& gbkText,
                                                          const StopCheck& stop) {
    if (Speechcore_OutputToDevice(engine_, SPEECHCORE_DEFAULT_DEVICE) != SPEECHCORE_OK)
        return Outcome::Failed;
    return run(gbkText, stop);
}

PieceSynthesiser::Outcome PieceSynthesiser::run(const std::string& gbkText, const StopCheck& stop) {
    if (Speechcore_AddText(engine_, gbkText.c_str()) != SPEECHCORE_OK ||
        Speechcore_Start(engine_) != SPEECHCORE_OK)
        return Outcome::Failed;
    // Only a busy value of exactly 1 keeps polling, and any other value ends the loop and reads
    // the last result.
    while (Speechcore_IsBusy(engine_) == 1) {
        if (stop()) {
            // The stop is seen within about one poll interval, and Stopped is returned without
            // consulting the engine's last result.
            Speechcore_Stop(engine_);
            return Outcome::Stopped;
        }
        wait_();
    }
    return Speechcore_GetLastResult(engine_) == SPEECHCORE_OK ? Outcome::Done : Outcome::Failed;
}

} // namespace sayline
