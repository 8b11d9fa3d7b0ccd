/*
 * Keeps synthesised pieces keyed by a flat byte string of everything that decides their audio,
 * with entries_ and the recency list uses_ kept in step under one mutex. fetch is the only way in:
 * it returns a kept piece, waits on another caller's Flight for the same key, or registers its own
 * Flight and runs the caller's synthesis with the lock released. Waiters sleep on flightEnded_,
 * which each finished flight and wake() signal, and keep and evictOne keep held_ within bound_.
 */
#include "PieceCache.h"

namespace sayline {

PieceCache::PieceCache(size_t boundBytes) : bound_(boundBytes) {}

std::string PieceCache::flatKey(const Key& key) {
    // Fixed-width numbers first, then the two strings with the format's
    // length, so that no two keys flatten alike.
    std::string flat;
    flat.reserve(key.text.size() + key.format.size() + 4 * sizeof(int32_t));
    // Each number goes in as four bytes, low byte first, so speed 50 gives 32 00 00 00 in hex and
    // every flat key has 16 bytes before its two strings.
    const auto put = [&flat](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            flat.push_back(static_cast<char>((value >> shift) & 0xFF));
    };
    put(static_cast<uint32_t>(key.speed));
    put(static_cast<uint32_t>(key.volume));
    put(static_cast<uint32_t>(key.engineParam));
    put(static_cast<uint32_t>(key.format.size()));
    flat += key.format;
    flat += key.text;
    return flat;
}

PieceCache::Result PieceCache::fetch(const Key& key, const PieceSynthesiser::StopCheck& stop,
                                     const Synthesise& synthesise) {
    const std::string flat = flatKey(key);
    std::unique_lock lock(mutex_);
    while (true) {
        if (const auto found = entries_.find(flat); found != entries_.end()) {
            // The splice moves the entry's node to the front without invalidating the iterator
            // kept in Entry.use.
            uses_.splice(uses_.begin(), uses_, found->second.use);
            return {Outcome::Done, found->second.audio};
        }
        const auto running = flights_.find(flat);
        if (running == flights_.end())
            break;
        const std::shared_ptr<Flight> flight = running->second;
        // The wait also ends when stop holds, which it only notices after someone calls wake().
        flightEnded_.wait(lock, [&] { return flight->done || stop(); });
        if (!flight->done)
            return {Outcome::Stopped, {}};
        // A stopped synthesis is taken over by the first caller to get here;
        // a failed one would only fail again.
        if (flight->result.outcome != Outcome::Stopped)
            return flight->result;
    }

    // The flight is registered before the lock is released, so later callers for this key wait for
    // it rather than synthesising too.
    const auto flight = std::make_shared<Flight>();
    flights_.emplace(flat, flight);
    lock.unlock();
    Result result;
    try {
        result = synthesise();
    } catch (...) {
        lock.lock();
        flights_.erase(flat);
        flight->done = true;
        flightEnded_.notify_all();
        throw;
    }
    lock.lock();
    flights_.erase(flat);
    // Stopped, Failed and audio-less results are handed to waiters but never kept; a Stopped one
    // makes the first waiter loop round and synthesise.
    if (result.outcome == Outcome::Done && result.audio != nullptr)
        keep(flat, result.audio);
    flight->result = result;
    flight->done = true;
    flightEnded_.notify_all();
    return result;
}

void PieceCache::keep(const std::string& flat, const Audio& audio) {
    // The key's bytes count as well as the audio, and a piece costing more than the whole bound is
    // dropped without evicting anything.
    const size_t cost = audio->size() + flat.size();
    if (cost > bound_)
        return;
    while (held_ + cost > bound_ && !uses_.empty())
        evictOne();
    uses_.push_front(flat);
    entries_.emplace(flat, Entry{audio, cost, uses_.begin()});
    held_ += cost;
}

void PieceCache::evictOne() {
    // The back of uses_ is the least recently used key; the caller's loop only calls this while
    // uses_ is non-empty.
    const auto found = entries_.find(uses_.back());
    held_ -= found->second.cost;
    entries_.erase(found);
    uses_.pop_back();
}

void PieceCache::wake() {
    // Taken once, so that a waiter between its stop check and its wait
    // cannot miss this.
    { std::lock_guard lock(mutex_); }
    flightEnded_.notify_all();
}

size_t PieceCache::heldBytes() const {
    std::lock_guard lock(mutex_);
    return held_;
}

} // namespace sayline
