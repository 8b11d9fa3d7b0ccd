#pragma once
#include "carddriver/CardClock.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace carddriver {

// A clock that only moves when told to, so that minutes of line time run in
// microseconds and every run sees the same times. While any hold is taken,
// moving it waits until the last one is released.
class VirtualClock : public CardClock {
public:
    explicit VirtualClock(int64_t startMicros = 1'700'000'000'000'000LL) : now_(startMicros) {}
    int64_t nowMicros() const override { return now_.load(); }
    void wait(int64_t micros) override { advanceMicros(micros > 0 ? micros : 0); }
    void advanceMicros(int64_t micros) {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return holds_ == 0; });
        now_ += micros;
    }
    void advanceMillis(int64_t millis) { advanceMicros(millis * 1000); }
    void setMicros(int64_t micros) {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return holds_ == 0; });
        now_ = micros;
    }
    bool hold() override {
        std::lock_guard lock(mutex_);
        ++holds_;
        return true;
    }
    void release() override {
        {
            std::lock_guard lock(mutex_);
            if (holds_ > 0)
                --holds_;
        }
        released_.notify_all();
    }

private:
    std::atomic<int64_t> now_;
    std::mutex mutex_;
    std::condition_variable released_;
    int holds_ = 0;
};

} // namespace carddriver
