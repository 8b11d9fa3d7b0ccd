/*
 * Keeps one replaceable clock for the whole process, a real clock unless another is installed, and
 * forwards time queries, waits and holds to it.
 */
#include "carddriver/ClockService.h"

#include "carddriver/RealClock.h"

#include <mutex>

namespace carddriver {
namespace {
std::mutex clockMutex;
std::shared_ptr<CardClock>& installedClock() {
    static std::shared_ptr<CardClock> clock = std::make_shared<RealClock>();
    return clock;
}
} // namespace

std::shared_ptr<CardClock> ClockService::current() {
    std::lock_guard lock(clockMutex);
    // Returns a shared copy, so a clock replaced meanwhile stays alive while the caller uses it.
    return installedClock();
}

int64_t ClockService::nowMicros() {
    return current()->nowMicros();
}

void ClockService::waitMillis(int64_t millis) {
    current()->wait(millis * 1000);
}

bool ClockService::hold() {
    return current()->hold();
}

void ClockService::release() {
    current()->release();
}

void ClockService::install(std::shared_ptr<CardClock> clock) {
    std::lock_guard lock(clockMutex);
    // Installing null puts back a real clock, so current never returns null.
    installedClock() = clock ? std::move(clock) : std::make_shared<RealClock>();
}

} // namespace carddriver
