#pragma once

#include "PieceSynthesiser.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace sayline {

// Pieces of card audio already synthesised, shared by every slot. A call
// engine speaks the same notice to every expert of a project, often on many
// lines at the same moment; synthesis is the costly step (and on a virtual
// line clock it holds line time), so a piece is synthesised once and then
// taken from here. When several slots want a piece that is being
// synthesised, the first one synthesises and the others wait for its audio.
// The least recently used pieces go once the bound is reached.
class PieceCache {
public:
    using Audio = std::shared_ptr<const std::vector<uint8_t>>;
    using Outcome = PieceSynthesiser::Outcome;

    // Everything that decides a piece's audio.
    struct Key {
        std::string text; // the GBK bytes the engine is given
        int32_t speed = 50;
        int32_t volume = 50;
        int32_t engineParam = 0;
        // What the audio is, e.g. 8 kHz card A-law.
        std::string format;
    };

    struct Result {
        Outcome outcome = Outcome::Failed;
        Audio audio; // may be set even when the outcome is not Done
    };

    // Runs without the cache's lock held.
    using Synthesise = std::function<Result()>;

    static constexpr size_t kDefaultBound = size_t{32} << 20;

    // `boundBytes`: the audio and text bytes kept at most.
    explicit PieceCache(size_t boundBytes = kDefaultBound);
    PieceCache(const PieceCache&) = delete;
    PieceCache& operator=(const PieceCache&) = delete;

    // The cached audio of `key`, or else the result of `synthesise`, kept
    // only when it is Done. While another caller synthesises the same key
    // this waits for that result, and gives Stopped (no audio) as soon as
    // `stop` holds: whoever makes `stop` true must call wake() afterwards.
    // A caller whose synthesis was stopped leaves the piece to the next one
    // waiting, which synthesises it instead.
    Result fetch(const Key& key, const PieceSynthesiser::StopCheck& stop,
                 const Synthesise& synthesise);

    // Lets waiting callers look at their stop checks again.
    void wake();

    // The bytes held now (audio and text of the kept pieces).
    size_t heldBytes() const;

private:
    struct Flight {
        bool done = false;
        Result result;
    };
    struct Entry {
        Audio audio;
        size_t cost = 0;
        std::list<std::string>::iterator use;
    };

    static std::string flatKey(const Key& key);
    // Both expect mutex_ to be held.
    void keep(const std::string& flat, const Audio& audio);
    void evictOne();

    const size_t bound_;
    mutable std::mutex mutex_;
    std::condition_variable flightEnded_;
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> uses_; // most recently used first
    std::unordered_map<std::string, std::shared_ptr<Flight>> flights_;
    size_t held_ = 0;
};

} // namespace sayline
