#pragma once

// Driving a slot's worker from a test as the API side would, waiting for
// its work rather than for a set time.
#include "SlotWorker.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace sayline {

// Gives up only on a worker that is stuck.
inline bool eventually(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Calls `take` for every piece the worker hands over until the request
// ends, resuming it after each as if the piece had played. `taken` is the
// worker's hand-over count before the request: a piece from the cache may
// be handed over before this is called.
inline void takeEveryPiece(SlotWorker& worker, uint64_t taken, const std::function<void()>& take) {
    const auto newPiece = [&] { return worker.waitingForUpper() && worker.handOvers() > taken; };
    while (true) {
        const bool ready = eventually([&] {
            return newPiece() || worker.converType() == CO_NONE_TEXT ||
                   (worker.threadState() == THREAD_STATE_PARSE_ALL_OK && !worker.waitingForUpper());
        });
        EXPECT_TRUE(ready);
        if (!ready || worker.converType() == CO_NONE_TEXT)
            break;
        if (newPiece()) {
            take();
            taken = worker.handOvers();
        }
        // Played: the next sentence, or the end once every one has played.
        worker.resume();
    }
    EXPECT_TRUE(eventually([&] { return worker.isIdle(); }));
}

} // namespace sayline
